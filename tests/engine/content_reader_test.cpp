// The content reader: typed fields and ranges, optional fields, and one error line naming the file and the field path.
#include "engine/content/content_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::ContentObject;

// Feeds JSON through a sample loader and a few inline ones, then checks either the values read or
// the error line. ReadTruck takes typed fields from the root object into a TruckDef, and Parse
// runs it on text under a fixed file name, which therefore opens the messages of the table test.
// Loaders do no error handling of their own: a bad field makes the whole read come back empty or
// false, with the error string filled in. The last test takes the same loader through a file on
// disk.
enum class Colour { Red, Green };
// The names are matched against the JSON text and are also listed, in this order, in the error for
// an unknown choice.
constexpr engine::ContentChoice<Colour> kColours[] = {{"red", Colour::Red}, {"green", Colour::Green}};

// The initialisers are the defaults of the optional fields. The Optional calls leave a member
// alone when its field is absent or null, so a truck without "boostSeconds" keeps 2.0.
struct TruckDef {
    std::string name;
    int wheels = 4;
    // Needs 64 bits: the 9000000000 read in the first test does not fit in 32.
    int64_t priceMicros = 0;
    double boostSeconds = 2.0;
    double grip = 1.0;
    bool locked = false;
    Colour colour = Colour::Red;
    std::vector<std::string> stops;
};

// A small loader in the shape the game's loaders take: required fields, then optional ones.
TruckDef ReadTruck(const ContentObject& root) {
    TruckDef def;
    // An empty name is refused with its own message, apart from a missing one.
    def.name = root.String("name", {.allowEmpty = false});
    // Both fields read so far are required, so leaving either out fails the read instead of
    // falling back to the default.
    def.wheels = root.Int("wheels", {.min = 2, .max = 8});
    root.OptionalInt64("priceMicros", def.priceMicros, {.min = 0});
    // No range is given here, yet seconds carry their own limits of 0 to 86400, as the error table
    // shows.
    root.OptionalSeconds("boostSeconds", def.boostSeconds);
    root.OptionalNumber("grip", def.grip, {.min = 0, .max = 2});
    root.OptionalBool("locked", def.locked);
    root.OptionalChoice("colour", def.colour, kColours);
    // The route may be left out, but once it is there its stops are required: no "route" leaves
    // the list empty, while an empty route object fails with "route.stops: is missing".
    if (auto route = root.OptionalObject("route"))
        for (const auto& stop : route->Array("stops")) def.stops.push_back(stop.String());
    return def;
}

// The file name only labels the messages; the text comes from the caller.
std::optional<TruckDef> Parse(const std::string& text, std::string& error) {
    return engine::ReadContentText<TruckDef>(text, "content/trucks.json", error, ReadTruck);
}

TEST(ContentReader, ReadsRequiredAndOptionalFieldsIntoTheDefinition) {
    std::string error;
    // The "unknown" field is never asked for by the loader, and it does not make the read fail.
    auto def = Parse(R"({"name": "Hauler", "wheels": 6, "priceMicros": 9000000000, "grip": 1.5, "locked": true,
                         "colour": "green", "route": {"stops": ["farm", "market"]}, "unknown": [1, 2]})",
                     error);
    ASSERT_TRUE(def) << error;
    EXPECT_EQ(def->name, "Hauler");
    EXPECT_EQ(def->wheels, 6);
    EXPECT_EQ(def->priceMicros, 9000000000);
    EXPECT_EQ(def->boostSeconds, 2.0) << "an absent optional field keeps its default";
    EXPECT_EQ(def->grip, 1.5);
    EXPECT_TRUE(def->locked);
    EXPECT_EQ(def->colour, Colour::Green);
    EXPECT_EQ(def->stops, (std::vector<std::string>{"farm", "market"}));

    // Two wheels is the lowest count allowed, so the range includes its lower end.
    ASSERT_TRUE(def = Parse(R"({"name": "Mini", "wheels": 2, "boostSeconds": null})", error)) << error;
    EXPECT_EQ(def->boostSeconds, 2.0) << "null counts as absent for an optional field";
}

TEST(ContentReader, EveryBadFieldGivesOneLineNamingTheFileAndThePath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each expected text is searched for inside the error, so a row may leave out the file name or
    // stop early. The large wheel counts have to be reported as written: cut to 32 bits,
    // 4294967297 would show as 1. The oversized numbers under "unknown", "rows" and "n" are
    // refused although the loader never reads those fields, so that check covers the whole
    // document.
    const Case cases[] = {
        {R"({"wheels": 4})", "content/trucks.json: name: is missing"},
        {R"({"name": 3, "wheels": 4})", "content/trucks.json: name: expected a string, got a whole number"},
        {R"({"name": "", "wheels": 4})", "content/trucks.json: name: expected a string that is not empty"},
        {R"({"name": "a", "wheels": 9})", "content/trucks.json: wheels: expected a whole number from 2 to 8, got 9"},
        {R"({"name": "a", "wheels": 4.5})", "content/trucks.json: wheels: expected a whole number from 2 to 8, got a number"},
        {R"({"name": "a", "wheels": 4294967297})", "content/trucks.json: wheels: expected a whole number from 2 to 8, got 4294967297"},
        {R"({"name": "a", "wheels": 18446744073709551615})", "wheels: expected a whole number from 2 to 8, got 18446744073709551615"},
        {R"({"name": "a", "wheels": 4, "priceMicros": -1})", "priceMicros: expected a whole number from 0 to"},
        {R"({"name": "a", "wheels": 4, "boostSeconds": -0.5})", "boostSeconds: expected seconds from 0 to 86400, got -0.5"},
        {R"({"name": "a", "wheels": 4, "boostSeconds": 1e308})", "boostSeconds: expected seconds from 0 to 86400, got 1e+308"},
        {R"({"name": "a", "wheels": 4, "boostSeconds": "2"})", "boostSeconds: expected seconds from 0 to 86400, got a string"},
        {R"({"name": "a", "wheels": 4, "grip": 3})", "grip: expected a number from 0 to 2, got 3"},
        {R"({"name": "a", "wheels": 4, "locked": 1})", "locked: expected true or false, got a whole number"},
        {R"({"name": "a", "wheels": 4, "colour": "blue"})", "colour: expected one of red, green, got \"blue\""},
        {R"({"name": "a", "wheels": 4, "route": []})", "route: expected an object, got an array"},
        {R"({"name": "a", "wheels": 4, "route": {"stops": ["farm", 7]}})", "content/trucks.json: route.stops[1]: expected a string"},
        {R"({"name": "a", "wheels": 4, "route": {}})", "route.stops: is missing"},
        // A number too large for a double, wherever it stands, is refused by its path.
        {R"({"name": "a", "wheels": 4, "grip": 1e400})", "content/trucks.json: grip: the number 1e400 is too large"},
        {R"({"name": "a", "wheels": 4, "unknown": {"deep": [0, -1e400]}})", "content/trucks.json: unknown.deep[1]: the number -1e400 is too large"},
        {R"({"name": "a", "wheels": 4, "rows": [[1], [2, {"x": 1e999}]]})", "content/trucks.json: rows[1][1].x: the number 1e999 is too large"},
        {R"({"name": "a", "wheels": 4, "n": 1)" "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000}",
         "content/trucks.json: n: the number 1"},
        {R"({"name": "a", )", "content/trucks.json: not valid JSON ("},
        {"", "content/trucks.json: not valid JSON ("},
        {R"([1, 2])", "content/trucks.json: expected an object at the top, got an array"},
    };
    for (const Case& c : cases) {
        // Adds the row's JSON to any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(Parse(c.text, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Holds for malformed JSON too, where the reason in brackets must not bring a line break
        // with it.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // "starts with" check. It covers the rows whose expected text leaves out the file name.
        EXPECT_EQ(error.rfind("content/trucks.json: ", 0), 0u) << error;
    }
}

TEST(ContentReader, ALoaderNamesItsOwnChecksByPath) {
    std::string error;
    const bool read = engine::ReadContent(R"({"levels": [{"goods": []}]})", "content/levels.json",
                                          [](const ContentObject& root) {
                                              for (const auto& level : root.Array("levels")) {
                                                  // An empty array is still an array, so the reader
                                                  // accepts it; needing at least one load is this
                                                  // loader's own rule.
                                                  const auto goods = level.Object().Array("goods");
                                                  // The loader gives only the reason. The array knows
                                                  // where it stands, so the file name and
                                                  // "levels[0].goods" are put in front of it.
                                                  if (goods.empty()) goods.Fail("needs at least one load");
                                              }
                                          },
                                          error);
    EXPECT_FALSE(read);
    EXPECT_EQ(error, "content/levels.json: levels[0].goods: needs at least one load");
}

TEST(ContentReader, MembersWalkAnObjectWithTheirPaths) {
    std::string error;
    std::vector<std::string> seen;
    ASSERT_TRUE(engine::ReadContent(R"({"fill": {"b": true, "a": false}})", "sim.json",
                                    [&](const ContentObject& root) {
                                        // Members arrive in key order, not in the order of the
                                        // text: "b" is written first but "a" is seen first. Each
                                        // path starts from the root, so it reads "fill.a" and not
                                        // just "a".
                                        for (const auto& [key, value] : root.Object("fill").Members())
                                            seen.push_back(key + "=" + value.path() + (value.Bool() ? ":on" : ":off"));
                                    },
                                    error))
        << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"a=fill.a:off", "b=fill.b:on"}));
}

TEST(ContentReader, AFileThatCannotBeReadIsNamed) {
    std::string error;
    // The loader is empty and cannot fail, so the error can come only from opening the file.
    EXPECT_FALSE(engine::ReadContentFile("/nonexistent/content/levels.json", [](const ContentObject&) {}, error));
    EXPECT_EQ(error, "/nonexistent/content/levels.json: cannot be read");

    const auto file = std::filesystem::temp_directory_path() / "mudroad_content_reader_test.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read back.
    std::ofstream(file) << R"({"name": "Hauler", "wheels": 4})";
    auto def = engine::ReadContentFile<TruckDef>(file, error, ReadTruck);
    // The file is removed before the assertion, because a failed ASSERT leaves the test at once
    // and would skip the clean-up.
    std::filesystem::remove(file);
    ASSERT_TRUE(def) << error;
    EXPECT_EQ(def->name, "Hauler");
}

}  // namespace
