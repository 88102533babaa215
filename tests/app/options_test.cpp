// Command-line options: each accepted form and each error naming its option.
#include <gtest/gtest.h>

#include "app/options.h"

TEST(Options, AcceptsEveryDocumentedOption) {
    std::string error;
    auto o = ParseOptions({"--headless", "--data-dir", "/tmp/d", "--script", "-", "--step", "0.02", "--remote-config", "t.json"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(*o->script, "-");
    EXPECT_DOUBLE_EQ(o->step, 0.02);
    EXPECT_EQ(*o->remoteConfigTemplate, "t.json");
}

TEST(Options, TheDefaultStepIsASixtiethOfASecond) {
    std::string error;
    auto o = ParseOptions({}, error);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->step, 1.0 / 60.0);
    EXPECT_FALSE(o->headless);
}

TEST(Options, ErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--step", "0"}, "--step"}, Case{{"--step", "fast"}, "--step"}, Case{{"--step", "2"}, "--step"},
                          Case{{"--data-dir"}, "--data-dir"}, Case{{"--script"}, "--script"}, Case{{"--frobnicate"}, "--frobnicate"},
                          Case{{"--quit-after", "-1"}, "--quit-after"}}) {
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}
