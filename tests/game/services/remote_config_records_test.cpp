// Tests of the shipped remote-configuration records and their loader.
#include <gtest/gtest.h>

#include "game/services/remote_config_records.h"

namespace {

// A valid records file with `replace` applied to record `index` (a JSON object text).
std::string RecordsJson(int index = -1, const std::string& replace = "", int count = 20) {
    // Position 0 is CoolDown, the lookup keys follow from position 1, and Interval comes last.
    // Interval lands at 19 as long as there are 18 lookup keys. The loop indexes this list
    // directly, so count must not exceed its length.
    std::vector<std::string> keys = {"CoolDown"};
    for (const auto& k : RemoteConfigLookupKeys()) keys.push_back(k);
    keys.push_back("Interval");
    std::string json = R"({"records": [)";
    for (int i = 0; i < count; ++i) {
        std::string item;
        // Tested first, so a replacement can also take the place of the two Number records at 0
        // and 19. The default index of -1 matches no position and leaves the file valid.
        if (i == index)
            item = replace;
        else if (i == 0 || i == 19)
            item = R"({"key": ")" + keys[size_t(i)] + R"(", "type": "Number", "default": "30"})";
        else
            item = R"({"key": ")" + keys[size_t(i)] + R"(", "type": "Bool", "default": "False"})";
        json += (i ? "," : "") + item;
    }
    return json + "]}";
}

}  // namespace

TEST(RemoteConfigRecords, TheShippedRecordsLoad) {
    std::string error;
    auto records = LoadRemoteConfigRecords(DefaultRemoteConfigRecordsFile(), error);
    ASSERT_TRUE(records) << error;
    // Stops the test here if the list is short, since position 19 is read below.
    ASSERT_GE(records->size(), 20u);
    EXPECT_EQ((*records)[0]->valueType, remoteData::Type::Number);
    EXPECT_EQ((*records)[19]->valueType, remoteData::Type::Number);
    // The shipped file must not give any record a starting value that differs from its default.
    for (const auto& record : *records) EXPECT_EQ(record->value, record->defaultvalue) << record->key;
}

TEST(RemoteConfigRecords, StartWithTheGivenValueElseTheDefault) {
    std::string error;
    // Record 0 has both texts and starts with 12, not 30. Record 1 has no "value" field and starts
    // with its default, False.
    auto records = ParseRemoteConfigRecords(
        RecordsJson(0, R"({"key": "CoolDown", "type": "Number", "default": "30", "value": "12"})"), "r.json", error);
    ASSERT_TRUE(records) << error;
    EXPECT_EQ((*records)[0]->value, "12");
    EXPECT_EQ((*records)[1]->value, "False");
}

TEST(RemoteConfigRecords, RefuseBadFilesNamingTheField) {
    struct Case {
        std::string json;
        const char* mentions;
    };
    // Several rows use the key "X" where a lookup key is required, yet expect a message about the
    // type, default or value, so a record's own fields are judged before the required keys. The
    // "Other" row at position 5 expects lookup key 4, because CoolDown shifts the lookup keys by
    // one. COOLDOWN at position 2 counts as a repeat because keys are compared without regard to
    // case.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object at the top"},
        {"{}", "records: is missing"},
        {R"({"records": {}})", "records"},
        {R"({"spare": 1e400, "records": []})", "spare: the number 1e400 is too large"},
        {RecordsJson(1, "7"), "records[1]: expected an object"},
        {RecordsJson(2, R"({"key": 5, "type": "Bool", "default": "True"})"), "records[2].key: expected a string"},
        {RecordsJson(6, R"({"key": "X", "type": "Bool"})"), "records[6].default: is missing"},
        {RecordsJson(6, R"({"key": "X", "type": "Number", "default": "1e999"})"), "records[6].default"},
        {RecordsJson(-1, "", 19), "at least 20"},
        {RecordsJson(0, R"({"key": "CoolDown", "type": "Bool", "default": "True"})"), "records[0].type"},
        {RecordsJson(19, R"({"key": "Interval", "type": "String", "default": "60"})"), "records[19].type"},
        {RecordsJson(3, R"({"key": "X", "type": "Colour", "default": "1"})"), "records[3].type"},
        {RecordsJson(3, R"({"key": "X", "type": "Bool", "default": "yes"})"), "records[3].default"},
        {RecordsJson(0, R"({"key": "CoolDown", "type": "Number", "default": "soon"})"), "records[0].default"},
        {RecordsJson(2, R"({"type": "Bool", "default": "True"})"), "records[2].key"},
        {RecordsJson(2, R"({"key": "", "type": "Bool", "default": "True"})"), "records[2].key"},
        {RecordsJson(2, R"({"key": "COOLDOWN", "type": "Bool", "default": "True"})"), "repeats records[0]"},
        {RecordsJson(5, R"({"key": "Other", "type": "Bool", "default": "True"})"), RemoteConfigLookupKeys()[4].c_str()},
        {RecordsJson(4, R"({"key": "X", "type": "Bool", "default": "True", "value": 1})"), "records[4].value"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRemoteConfigRecords(c.json, "records.json", error)) << c.mentions;
        // Finding the prefix at position 0 means that the message starts with the file name passed
        // in.
        EXPECT_EQ(error.rfind("records.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "'" << error << "' should mention '" << c.mentions << "'";
    }
}
