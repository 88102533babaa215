// Command-line options: each accepted form and each error naming its option.
#include <gtest/gtest.h>

#include "app/options.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/time.h"

// ParseOptions() returns an optional and explains a refusal through `error`. The lone "-" after
// --script has to be taken as its value although it begins with a dash.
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

// Near the limit, 0.3334 is just over 1/3 and already refused. 0x1p-4 is 0.0625, a fine step by
// its value, so it is the notation that is turned down. 1e400 is too large for a double, and nan
// has to be caught although it compares false with both ends of a range. Options at the end of the
// line without a value are errors as well.
TEST(Options, ErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--step", "0"}, "--step"}, Case{{"--step", "fast"}, "--step"}, Case{{"--step", "2"}, "--step"},
                          Case{{"--step", "0.5"}, "at most 1/3"}, Case{{"--step", "0.3334"}, "--step"},
                          Case{{"--step", "-0.1"}, "--step"}, Case{{"--step", "nan"}, "--step"}, Case{{"--step", "0x1p-4"}, "--step"},
                          Case{{"--quit-after", "1e400"}, "out of range"},
                          Case{{"--data-dir"}, "--data-dir"}, Case{{"--script"}, "--script"}, Case{{"--frobnicate"}, "--frobnicate"},
                          Case{{"--quit-after", "-1"}, "--quit-after"}}) {
        // A new string for each row, so a message left by an earlier row cannot satisfy the
        // search.
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error));
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

// The longest step the options take is one the engine runs in full, so game time keeps up with the
// clock: a step beyond it would be capped frame by frame.
TEST(Options, TheLongestStepIsOneFrameTheEngineDoesNotCap) {
    // Just under 1/3, so the text form of the longest step is accepted.
    std::string error;
    auto o = ParseOptions({"--step", "0.3333333333"}, error);
    ASSERT_TRUE(o) << error;
    // Runs the engine once at the limit and once beyond it. With a limit of 1/3 the second clock
    // steps 0.5 seconds, and deltaTime has to stay under 0.4 to show that the engine capped it.
    for (double step : {kMaxStepSeconds, kMaxStepSeconds * 1.5}) {
        engine::EngineOptions options;
        options.clock = std::make_unique<engine::VirtualClock>(step);
        engine::Engine eng(std::move(options));
        // The scene registry is static, so it is emptied before and after each engine. Boot(0)
        // needs the scene with index 0 to be registered by then.
        engine::SceneManager::ClearRegistry();
        engine::SceneManager::Register("Empty", 0, [](engine::Scene&) {});
        eng.Boot(0);
        eng.RunFrames(3);
        if (step == kMaxStepSeconds) EXPECT_NEAR(engine::Time::deltaTime, step, 1e-6);
        else EXPECT_LT(engine::Time::deltaTime, step - 0.1) << "the engine caps a longer frame";
        engine::SceneManager::ClearRegistry();
    }
}

// A script and a window may go together, and the screenshot's extension is accepted in capitals.
TEST(Options, TheWindowOptionsParseAndAScriptCanAskForTheWindow) {
    std::string error;
    auto o = ParseOptions({"--window", "--script", "s.play", "--fullscreen", "--screenshot", "out.PNG", "--benchmark-frames", "600"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->window);
    EXPECT_TRUE(o->fullscreen);
    EXPECT_EQ(o->screenshot, "out.PNG");
    EXPECT_EQ(*o->benchmarkFrames, 600);
}

// The first four rows pair a run without a window, by --headless or --demo, with an option that
// needs one. The others are wrong in themselves: a screenshot name that does not end in PNG, or a
// frame count that is zero, no number or too large at 100001.
TEST(Options, WhatNeedsTheWindowIsRefusedWithARunThatHasNone) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    for (const Case& c : {Case{{"--headless", "--window"}, "--window"}, Case{{"--demo", "--fullscreen"}, "--fullscreen"},
                          Case{{"--headless", "--screenshot", "a.png"}, "--screenshot"},
                          Case{{"--headless", "--benchmark-frames", "10"}, "--benchmark-frames"},
                          Case{{"--screenshot", "frame.bmp"}, "PNG"}, Case{{"--screenshot", "frame"}, "PNG"},
                          Case{{"--benchmark-frames", "0"}, "--benchmark-frames"}, Case{{"--benchmark-frames", "many"}, "--benchmark-frames"},
                          Case{{"--benchmark-frames", "100001"}, "--benchmark-frames"}}) {
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, error)) << c.args.back();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}
