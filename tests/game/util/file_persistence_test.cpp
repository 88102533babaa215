// Tests of the binary and JSON persistence helpers.
#include "game/util/file_persistence.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

using Tolvek::Extensions::DecodeBinary;
using Tolvek::Extensions::EncodeBinary;
using Tolvek::Extensions::FilePersistence;
using Tolvek::Extensions::JsonDictionary;

// Saves values to binary files and JSON texts, reads them back and checks both the results and the
// reported errors. The sample types list their fields through Fields for the binary form, and
// Truck also has a JSON conversion. The two forms fail differently: the binary file helpers log
// one line and return false or a default value, while DecodeBinary and the JSON helpers throw.
// Damaged binary files are made by altering a valid encoding, so those tests depend on the exact
// byte layout.
enum class Weather : uint8_t { Sun = 1, Storm = 2, Rain = 3 };

struct Truck {
    std::string name;
    int32_t price = 0;
    // Taking self as auto& lets the same list serve const objects when writing and mutable ones
    // when reading. The order here is the order of the bytes in the file.
    static auto Fields(auto& self) { return std::tie(self.name, self.price); }
    bool operator==(const Truck&) const = default;
};
// The reader this macro generates requires both names, so a JSON object without name or price
// throws.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Truck, name, price)

struct Garage {
    int64_t coins = 0;
    bool tutorialSeen = false;
    double playSeconds = 0;
    Weather weather = Weather::Sun;
    std::vector<Truck> trucks;
    std::map<std::string, int32_t> unlocked;
    std::optional<engine::Vector3> parkedAt;
    // A member left out of this list would not reach the file, though the defaulted == would still
    // compare it.
    static auto Fields(auto& self) {
        return std::tie(self.coins, self.tutorialSeen, self.playSeconds, self.weather, self.trucks, self.unlocked, self.parkedAt);
    }
    bool operator==(const Garage&) const = default;
};

class FilePersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/mudroad-util-XXXXXX";
        folder = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test loads them. Opening also empties an earlier file at the same path.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path folder;
    engine::LogCapture log;
};

Garage SampleGarage() {
    Garage g;
    // 2 to the power of 40 does not fit in 32 bits, so a narrowed field would show. The empty
    // truck name and the zero price cover empty content inside a list.
    g.coins = 1LL << 40;
    g.tutorialSeen = true;
    g.playSeconds = 12.75;
    g.weather = Weather::Rain;
    g.trucks = {{"Hauler", 5000}, {"", 0}};
    g.unlocked = {{"Hauler", 1}, {"Tractor", 0}};
    g.parkedAt = engine::Vector3{1, 2, 3};
    return g;
}

TEST_F(FilePersistenceTest, SavesAndLoadsAWholeValue) {
    const auto path = folder / "garage.bin";
    ASSERT_TRUE(FilePersistence::SaveAsBinary(SampleGarage(), path));
    EXPECT_EQ(FilePersistence::LoadFromBinary<Garage>(path), SampleGarage());
    // A successful save must not leave its ".saving" file beside the result.
    EXPECT_FALSE(std::filesystem::exists(folder / "garage.bin.saving"));

    ASSERT_TRUE(FilePersistence::SaveAsBinary(Garage{}, path));  // replaces the longer file
    EXPECT_EQ(FilePersistence::LoadFromBinary<Garage>(path), Garage{});
    EXPECT_EQ(log.lines().size(), 0u);
}

TEST_F(FilePersistenceTest, LoadingAMissingFileLogsOneLineAndGivesTheDefault) {
    const auto path = folder / "none.bin";
    EXPECT_EQ(FilePersistence::LoadFromBinary<int>(path), 0);
    EXPECT_EQ(FilePersistence::LoadFromBinary<std::string>(path), "");
    // One line for each failed load. The assertion stops the test before lines()[0] could be read
    // from an empty list.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Error loading data from " + path.string() + ": No such file or directory");
}

TEST_F(FilePersistenceTest, SavingIntoAMissingFolderLogsAndReturnsFalse) {
    // Saving does not create missing folders; it reports the failure and returns false.
    const auto path = folder / "no-such-folder" / "x.bin";
    EXPECT_FALSE(FilePersistence::SaveAsBinary(42, path));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Error saving data to " + path.string() + ": No such file or directory");
}

TEST_F(FilePersistenceTest, RejectsDamagedOrForeignFilesWithTheirReason) {
    const std::vector<uint8_t> good = EncodeBinary(SampleGarage());
    // Both helpers change a copy, so each case carries a single fault against an otherwise valid
    // file.
    auto with = [&](size_t at, uint8_t byte) {
        auto bytes = good;
        bytes[at] = byte;
        return bytes;
    };
    auto plus = [&](std::vector<uint8_t> extra) {
        auto bytes = good;
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        return bytes;
    };
    // The shape text starts after 9 bytes: four that mark the file, one for the format version and
    // four for the shape's length. The value follows the shape.
    const size_t shapeEnd = 9 + Tolvek::Extensions::BinaryShape<Garage>().size();
    // Offsets after shapeEnd follow the order of Fields. coins takes bytes 0 to 7, so tutorialSeen
    // is at 8; playSeconds takes 9 to 16 and weather 17, so the four-byte truck count starts at 18
    // and offset 20 falls inside it.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{}, "not a saved data file"},
        {{'N', 'O', 'P', 'E', 1}, "not a saved data file"},
        {with(4, 2), "the file was saved in another format version"},
        {with(5, 0xFF), "not a saved data file"},                   // shape longer than the file
        {EncodeBinary(std::string("hi")), "the file holds another type of data"},
        {with(shapeEnd + 8, 7), "a true/false value is neither"},   // tutorialSeen
        {with(shapeEnd + 17 + 3, 0x7F), "a length runs past the end of the data"},  // truck count
        {std::vector<uint8_t>(good.begin(), good.end() - 1), "the data ends early"},
        {plus({0}), "unexpected data after the value"},
    };
    const auto path = folder / "bad.bin";
    for (const auto& [bytes, reason] : cases) {
        WriteBytes(path, bytes);
        // Cleared for each case, so exactly one line with this case's reason must appear.
        log.clear();
        EXPECT_EQ(FilePersistence::LoadFromBinary<Garage>(path), Garage{}) << reason;
        ASSERT_EQ(log.lines().size(), 1u) << reason;
        EXPECT_EQ(log.lines()[0].text, "Error loading data from " + path.string() + ": " + reason);
    }
}

TEST_F(FilePersistenceTest, ReadsEveryCutOfAValidFileAsAnError) {
    const std::vector<uint8_t> good = EncodeBinary(SampleGarage());
    // Tries each length from 0 to one byte short of the whole. Whichever field the cut falls in,
    // decoding must end in BinaryFormatError and not in a partly filled value.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_THROW(DecodeBinary<Garage>(std::span(good.data(), length)), Tolvek::Extensions::BinaryFormatError) << length;
    }
}

TEST_F(FilePersistenceTest, ChecksCountsBeforeAllocating) {
    // A list that claims four billion strings in a 20-byte file fails before reserving anything.
    std::vector<uint8_t> bytes = EncodeBinary(std::vector<std::string>{});
    // The encoding of an empty list ends with its four-byte count. Replacing those bytes with 0xFF
    // makes the count 4294967295 with no elements behind it.
    bytes.resize(bytes.size() - 4);
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_THROW(DecodeBinary<std::vector<std::string>>(bytes), Tolvek::Extensions::BinaryFormatError);
}

TEST_F(FilePersistenceTest, WritesADictionaryAsKeyAndValueLists) {
    EXPECT_EQ(FilePersistence::SaveDictionaryJson(std::map<std::string, int>{}), R"({"keyList":[],"valueList":[]})");
    EXPECT_TRUE((FilePersistence::LoadDictionaryJson<std::string, int>(R"({"keyList":[],"valueList":[]})").empty()));

    const std::map<int, Truck> trucks = {{2, {"Hauler", 5000}}, {7, {"Tractor", 900}}};
    const std::string json = FilePersistence::SaveDictionaryJson(trucks);
    // Each key and value is JSON text of its own, stored as a string. That is why the number 2
    // appears as "2" and the quotes inside a truck are escaped. The map's order puts 2 before 7.
    EXPECT_EQ(json, R"({"keyList":["2","7"],"valueList":["{\"name\":\"Hauler\",\"price\":5000}","{\"name\":\"Tractor\",\"price\":900}"]})");
    EXPECT_EQ((FilePersistence::LoadDictionaryJson<int, Truck>(json)), trucks);
}

TEST_F(FilePersistenceTest, KeepsTheLastOfEqualKeys) {
    // String keys carry their own quotes inside the stored text. The pairs are applied in order,
    // so "a" is first 1 and then 2.
    const auto loaded = FilePersistence::LoadDictionaryJson<std::string, int>(R"({"keyList":["\"a\"","\"a\""],"valueList":["1","2"]})");
    EXPECT_EQ(loaded, (std::map<std::string, int>{{"a", 2}}));
}

TEST_F(FilePersistenceTest, LetsJsonErrorsSurfaceToTheCaller) {
    using Load = std::function<void()>;
    const std::pair<const char*, Load> cases[] = {
        {"not JSON", [] { FilePersistence::LoadDictionaryJson<int, int>("{"); }},
        {"not an object", [] { FilePersistence::LoadDictionaryJson<int, int>("[]"); }},
        {"list of numbers", [] { FilePersistence::LoadDictionaryJson<int, int>(R"({"keyList":[1]})"); }},
        {"key of another type", [] { FilePersistence::LoadDictionaryJson<int, int>(R"({"keyList":["\"x\""],"valueList":["1"]})"); }},
        {"key not JSON", [] { FilePersistence::LoadDictionaryJson<int, int>(R"({"keyList":["{"],"valueList":["1"]})"); }},
    };
    for (const auto& [name, load] : cases) EXPECT_THROW(load(), nlohmann::json::exception) << name;
    // Two keys with one value fail on the missing second value. This is std::out_of_range, which a
    // handler for nlohmann::json::exception does not catch.
    EXPECT_THROW((FilePersistence::LoadDictionaryJson<int, int>(R"({"keyList":["1","2"],"valueList":["1"]})")), std::out_of_range);
    // Missing lists read as empty, as for any object with public fields.
    EXPECT_TRUE((FilePersistence::LoadDictionaryJson<int, int>("{}").empty()));
}

TEST_F(FilePersistenceTest, ParsesAJsonValueStoredInThePreferences) {
    // This fixture does not start an engine itself, so the test creates one before it uses the
    // preferences.
    engine::Engine eng;
    engine::Prefs().writeString("truck", R"({"name":"Hauler","price":5000})");
    EXPECT_EQ(FilePersistence::GetJsonFromPrefs<Truck>(engine::Prefs(), "truck"), (Truck{"Hauler", 5000}));
    // A missing key ends in a JSON exception, not in a default Truck, so callers have to be ready
    // for it on a first run.
    EXPECT_THROW(FilePersistence::GetJsonFromPrefs<Truck>(engine::Prefs(), "missing"), nlohmann::json::exception);
}

}  // namespace
