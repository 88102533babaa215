// Tests of the remote-configuration lookups: flags, lookups by key and by position, and their errors.
#include "tests/game/services/remote_config_test_support.h"

using Type = remoteData::Type;

namespace {

// Checks the handler's lookups over a list of records: a flag by key, a text by key, a text by
// position, and adding a key to the service. Most tests put records straight into RemoteData and
// read them without starting the service. The last two serve a template first and then call
// Launch, which gives the fetch time to bring the service's values in. Lookups report trouble
// through a fallback result and a log line, so the tables pair each result with the line expected.
class RemoteConfigLookups : public RemoteConfigWorld {
protected:
    // 20 records, as the game ships them in shape: Number at 0 and 19.
    std::vector<std::optional<remoteData>> Twenty() {
        std::vector<std::optional<remoteData>> records;
        records.push_back(Record("CoolDown", Type::Number, "30", "30"));
        // The loop fills positions 1 to 18, which puts Interval at 19, the position the index
        // tests read.
        for (int i = 1; i < 19; ++i) records.push_back(Record("Flag" + std::to_string(i), Type::Bool, "False", "False"));
        // The value differs from the default, so a lookup that returned the default by mistake
        // would give 60 instead of 45.5.
        records.push_back(Record("Interval", Type::Number, "60", "45.5"));
        return records;
    }
};

}  // namespace

TEST_F(RemoteConfigLookups, AFlagIsOnOnlyWhenTheFirstNonBlankValueIsTrue) {
    // For "dup" the scan passes the blank record and the empty slot, then stops at " TRUE ", which
    // is trimmed and compared without regard to case. The later "False" record has no say.
    auto& handler = MakeHandler({
        Record("Dup", Type::Bool, "", "   "),
        std::nullopt,
        Record("DUP", Type::Bool, "", " TRUE "),
        Record("Dup", Type::Bool, "", "False"),
        Record("Off", Type::Bool, "", "yes"),
        Record("Empty", Type::Bool, "", ""),
    });
    struct Case {
        const char* key;
        const char* expected;
        bool result;
    };
    const Case cases[] = {
        {"dup", "true", true},     // the blank first record does not decide; the second does
        {"Dup", "TRUE", true},
        {"Dup", "false", false},
        {"Off", "true", false},    // any other text is off
        {"Empty", "true", false},  // blank everywhere
        {"Missing", "true", false},
        {"", "true", false},
    };
    for (const Case& c : cases) EXPECT_EQ(handler.IsKeyMatchValue(c.key, c.expected), c.result) << c.key << "/" << c.expected;
    handler.RemoteData.clear();
    EXPECT_FALSE(handler.IsKeyMatchValue("Dup", "true"));
}

TEST_F(RemoteConfigLookups, ByKeyReturnsTheTrimmedValueOrDefaultAfterAnErrorLine) {
    // Unlike the flag lookup, this one settles on the first record with the key even when it is
    // blank: "Dup" gives default although the second record holds "True".
    auto& handler = MakeHandler({
        Record("Dup", Type::Bool, "", " "),
        Record("Dup", Type::Bool, "", "True"),
        Record("Name", Type::String, "", "  farm  "),
    });
    struct Case {
        const char* key;
        const char* result;
        // Null means that the lookup must succeed without writing any line.
        const char* errorLine;
    };
    const Case cases[] = {
        {"NAME", "farm", nullptr},
        {"Dup", "default", "GetRemoteDataValueByString: Value for key 'Dup' is empty. Returning default."},
        {"Nope", "default", "GetRemoteDataValueByString: Key 'Nope' not found."},
        {"", "default", "GetRemoteDataValueByString: Key is null or empty."},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the counts at zero, so one case's error cannot
        // satisfy the next.
        engine::LogCapture log;
        EXPECT_EQ(handler.GetRemoteDataValueByString(c.key), c.result) << c.key;
        if (c.errorLine) {
            EXPECT_EQ(log.count(c.errorLine), 1) << c.errorLine;
            EXPECT_EQ(log.countLevel(engine::LogLevel::Error), 1);
        } else {
            EXPECT_EQ(log.lines().size(), 0u);
        }
    }
    handler.RemoteData.clear();
    engine::LogCapture log;
    EXPECT_EQ(handler.GetRemoteDataValueByString("Name"), "default");
    EXPECT_EQ(log.count("GetRemoteDataValueByString: RemoteData array is null or empty."), 1);
}

TEST_F(RemoteConfigLookups, ByIndexReturnsTheTrimmedValueOrDefaultAfterAnErrorLine) {
    auto records = Twenty();
    // An empty slot and a blank value both give default but write different messages, so the two
    // are set up apart.
    records[5] = std::nullopt;
    records[6]->value = "\t";
    auto& handler = MakeHandler(records);
    struct Case {
        int index;
        const char* result;
        const char* errorLine;
    };
    // With 20 records, 19 is the last valid position and 20 the first invalid one; -1 covers the
    // lower end.
    const Case cases[] = {
        {0, "30", nullptr},
        {19, "45.5", nullptr},
        {25, "default", "GetRemoteDataValueByIndex: Index 25 out of range (0 to 19)."},
        {20, "default", "GetRemoteDataValueByIndex: Index 20 out of range (0 to 19)."},
        {-1, "default", "GetRemoteDataValueByIndex: Index -1 out of range (0 to 19)."},
        {5, "default", "GetRemoteDataValueByIndex: RemoteData[5] is null."},
        {6, "default", "At GetRemoteDataValueByIndex: Value at index 6 is empty. Returning default."},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(handler.GetRemoteDataValueByIndex(c.index), c.result) << c.index;
        if (c.errorLine) {
            EXPECT_EQ(log.count(c.errorLine), 1) << c.errorLine;
        }
        EXPECT_EQ(log.countLevel(engine::LogLevel::Error), c.errorLine ? 1 : 0);
    }
    handler.RemoteData.clear();
    engine::LogCapture log;
    // Position 0 of an empty list gets the message about the empty list, so that check comes
    // before the range check.
    EXPECT_EQ(handler.GetRemoteDataValueByIndex(0), "default");
    EXPECT_EQ(log.count("GetRemoteDataValueByIndex: RemoteData array is null or empty."), 1);
}

TEST_F(RemoteConfigLookups, ACommercialIntervalOf45Point5StaysTheTextOf45Point5) {
    Serve({{"Interval", "45.5"}});
    auto& handler = MakeHandler(Twenty());
    // Twenty() already starts this record at 45.5. Setting it to 60 first proves that the text
    // read below came from the service.
    handler.RemoteData[19]->value = "60";
    Launch();
    EXPECT_EQ(handler.GetRemoteDataValueByIndex(19), "45.5");  // not a whole number: the reader falls back to 60
}

TEST_F(RemoteConfigLookups, AddOrUpdateKeyReturnsTheServiceTextOrAddsTheKey) {
    // The two messages counted below are status lines, which are written while the switch is on.
    DebugOn();
    Serve({{"Known", "server text"}});
    auto& handler = MakeHandler(Twenty());
    Launch();
    engine::LogCapture log;
    // The key matches without regard to case, and the log line shows the service's spelling,
    // "Known", not the caller's.
    EXPECT_EQ(handler.AddOrUpdateKey("KNOWN", "mine", "fallback"), "server text");
    EXPECT_EQ(log.count("Already have this key: Known"), 1);

    // The caller gets its own text back at once, while "fallback" is what the service stores for
    // the key. The Launch that follows lets the addition finish before it is checked.
    EXPECT_EQ(handler.AddOrUpdateKey("NewKey", "mine", "fallback"), "mine");
    Launch();
    EXPECT_EQ(log.count("Key added to Remote Config: NewKey"), 1);
    EXPECT_EQ(sdk::firebase::FirebaseRemoteConfig::DefaultInstance().GetValue("NewKey").StringValue, "fallback");

    sdk::firebase::RemoteConfigSimulation::SetFetchOutcome(sdk::firebase::RemoteConfigSimulation::FetchOutcome::Unavailable);
    EXPECT_EQ(handler.AddOrUpdateKey("Other", "mine", "fallback"), "mine");  // never throws
}
