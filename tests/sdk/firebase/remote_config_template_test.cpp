// Tests of the server template reader of the simulated Remote Config.
#include <gtest/gtest.h>

#include "sdk/firebase/remote_config/remote_config.h"
#include "sdk/firebase/remote_config/remote_config_template.h"

using sdk::firebase::LoadRemoteConfigTemplate;
using sdk::firebase::ParseRemoteConfigTemplate;

// Six parameters go in and five values come out. "inApp" defers to the app's own default and
// "onlyConditional" has no defaultValue, so both are left out without an error. "untyped" has no
// valueType and is kept as it stands, and "grouped" appears under its bare name, without the "ads"
// group in front.
TEST(RemoteConfigTemplate, ReadsDefaultValuesOfEveryTypeAndOfParameterGroups) {
    std::string error;
    auto parsed = ParseRemoteConfigTemplate(R"({
        "conditions": [],
        "parameters": {
          "flag": { "defaultValue": { "value": "TRUE" }, "valueType": "BOOLEAN" },
          "seconds": { "defaultValue": { "value": "45.5" }, "valueType": "NUMBER" },
          "name": { "defaultValue": { "value": "yes" }, "valueType": "STRING" },
          "untyped": { "defaultValue": { "value": "x" } },
          "inApp": { "defaultValue": { "useInAppDefault": true }, "valueType": "BOOLEAN" },
          "onlyConditional": { "conditionalValues": { "beta": { "value": "1" } }, "valueType": "NUMBER" }
        },
        "parameterGroups": { "ads": { "parameters": {
          "grouped": { "defaultValue": { "value": "7" }, "valueType": "NUMBER" } } } },
        "version": { "versionNumber": "3" }
    })", "t.json", error);
    ASSERT_TRUE(parsed) << error;
    // Values stay the text the template held, so "TRUE" keeps its capitals and "45.5" is no
    // double. The whole map is compared, so an extra entry fails the test as surely as a missing
    // one.
    const std::map<std::string, std::string> expected = {
        {"flag", "TRUE"}, {"seconds", "45.5"}, {"name", "yes"}, {"untyped", "x"}, {"grouped", "7"}};
    EXPECT_EQ(parsed->values, expected);
}

TEST(RemoteConfigTemplate, RefusesMalformedTemplatesNamingTheLabelAndTheField) {
    // The mentions text is searched for as a substring, so a row can pin the field path and leave
    // the rest of the message free.
    struct Case {
        const char* json;
        const char* mentions;
    };
    // Some rows guard number parsing. "0x10" is refused although strtod would read it as 16, 1e400
    // overflows a double and is refused even in the field "weight", and "1" followed by a NUL
    // character must not pass as the number 1. The "defined twice" row shows that groups and
    // top-level parameters share one set of names.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {"[]", "expected an object at the top"},
        {R"({"conditions": []})", "\"parameters\""},
        {R"({"parameters": []})", "parameters: expected an object, got an array"},
        {R"({"parameters": {"a": 3}})", "parameters.a: expected an object, got a whole number"},
        {R"({"parameters": {"a": {"defaultValue": {"value": 3}}}})", "parameters.a.defaultValue.value: expected a string, got a whole number"},
        {R"({"parameters": {"a": {"defaultValue": {}}}})", "parameters.a.defaultValue.value: is missing"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "yes"}, "valueType": "BOOLEAN"}}})", "is not true or false"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "ten"}, "valueType": "NUMBER"}}})", "is not a number"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "0x10"}, "valueType": "NUMBER"}}})", "is not a number"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "1"}, "valueType": "INTEGER"}}})", "parameters.a.valueType: expected one of BOOLEAN, NUMBER, STRING, JSON"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "1"}}},
             "parameterGroups": {"g": {"parameters": {"a": {"defaultValue": {"value": "2"}}}}}})", "parameterGroups.g.parameters.a: is defined twice"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "1"}, "weight": 1e400}}})", "parameters.a.weight: the number 1e400 is too large"},
        {R"({"parameters": {"a": {"defaultValue": {"value": "1\u0000"}, "valueType": "NUMBER"}}})", "parameters.a.defaultValue.value: \"1"},
        {R"({"parameterGroups": {"g": {}}})", "parameterGroups.g.parameters: is missing"},
    };
    // The search with rfind from position 0 matches at the very start or not at all, so the label
    // has to open the message.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseRemoteConfigTemplate(c.json, "server.json", error)) << c.json;
        EXPECT_EQ(error.rfind("Remote Config template 'server.json': ", 0), 0u) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << "'" << error << "' should mention '" << c.mentions << "'";
    }
}

TEST(RemoteConfigTemplate, AMissingFileIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(LoadRemoteConfigTemplate("/nonexistent/remote.json", error));
    EXPECT_NE(error.find("/nonexistent/remote.json"), std::string::npos);
}

TEST(RemoteConfigTemplate, TheShippedServerTemplateIsValid) {
    std::string error;
    auto parsed = LoadRemoteConfigTemplate(sdk::firebase::RemoteConfigSimulation::DefaultTemplateFile(), error);
    ASSERT_TRUE(parsed) << error;
    // A lower bound lets the shipped template gain parameters without a change here, while a file
    // read as nearly empty still fails.
    EXPECT_GE(parsed->values.size(), 20u);
}
