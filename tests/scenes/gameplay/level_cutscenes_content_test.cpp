// Reading the cutscene files: the shipped ones whole, and one line naming the file and field for each fault.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "scenes/gameplay/level_cutscenes_content.h"

namespace {

using scenes::CutsceneBook;

// A mid cutscene file with the five kinds, each `body`.
std::string MidFile(const std::string& body) {
    // Every kind gets the same body, so a fault in it occurs five times. The cases expect only
    // kinds.goatsDealing to be named, which pins that reading stops at the first fault.
    std::string out = R"({"kinds": {)";
    for (size_t i = 0; i < scenes::kMidCutsceneKeys.size(); ++i)
        out += std::string(i ? ", " : "") + "\"" + scenes::kMidCutsceneKeys[i] + "\": " + body;
    return out + "}}";
}

// The smallest camera the reader accepts, one key, written as a bare member so it can be spliced
// into a larger object.
constexpr const char* kCamera = R"("camera": {"keys": [{"time": 0, "position": [0, 2, -5], "lookAt": [0, 1, 0]}]})";

// `extra` follows the camera directly, so it must bring its own leading comma; an empty one leaves
// just duration and camera. The 8 seconds matter to the cases below: a walk starting at 9 is too
// late, and a subtitle from 6 lasting 3 would end at 9.
std::string Cutscene(const std::string& extra) {
    std::string out = R"({"duration": 8, )";
    out += kCamera;
    out += extra;
    out += "}";
    return out;
}

TEST(CutsceneContent, TheShippedFilesReadWholeWithEveryLevelAndKind) {
    std::string error;
    const auto book = scenes::LoadCutsceneBook(engine::Application::contentPath, 10, error);
    // The book is dereferenced from here on, so a failed load has to end the test with its
    // message.
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(book->start.size(), 10u);
    // The last animal leaves after one stagger fewer than there are animals: four animals, start 1
    // and stagger 0.5 give 2.5 s. The reader refuses an empty list, so the unsigned size minus one
    // cannot wrap.
    for (const auto& start : book->start) {
        ASSERT_TRUE(start.loading);
        EXPECT_FALSE(start.subtitles.empty());
        // Every animal set off in time to be in the bed when the story ends is checked by the
        // scene tests; here only that each sets off inside the cutscene.
        EXPECT_LT(start.loading->start + start.loading->stagger * double(start.loading->animals.size() - 1), start.duration);
    }
    for (const auto& mid : book->mid) EXPECT_GT(mid.duration, 1.0);  // goats dealing waits its length less one second
    // End cutscenes exist for some levels only, so each entry carries its level number and the
    // position in the list does not tell it.
    ASSERT_EQ(book->end.size(), 2u);
    EXPECT_EQ(book->end[0].level, 1);
    EXPECT_EQ(book->end[1].level, 3);
}

TEST(CutsceneContent, AFaultyFieldGivesOneLineWithTheFileAndItsPath) {
    // `what` selects both the file label and the kind of file the text is read as; `line` is the
    // whole message expected, not just its start.
    struct Case {
        const char* what;
        std::string text;
        const char* line;
    };
    // Each text is complete JSON with a fault in one field, so the message must come from the
    // check on that field. Paths count list entries from 0: the second end cutscene for level 1 is
    // reported at levels[1].
    const Case cases[] = {
        {"mid", "{\"kinds\": {}}", "content/cutscenes/mid.json: kinds.goatsDealing: is missing"},
        {"mid", MidFile(R"({"duration": 0, )" + std::string(kCamera) + "}"),
         "content/cutscenes/mid.json: kinds.goatsDealing.duration: expected seconds from 0.5 to 120, got 0"},
        {"mid", MidFile(R"({"duration": 8, "camera": {"keys": []}})"), "content/cutscenes/mid.json: kinds.goatsDealing.camera.keys: expected at least one camera key"},
        {"mid",
         MidFile(R"({"duration": 8, "camera": {"keys": [{"time": 2, "position": [0, 2, -5], "lookAt": [0, 1, 0]}, {"time": 1, "position": [0, 2, -5], "lookAt": [0, 1, 0]}]}})"),
         "content/cutscenes/mid.json: kinds.goatsDealing.camera.keys[1].time: expected a time after the key before it"},
        {"mid", MidFile(R"({"duration": 8, "camera": {"keys": [{"time": 0, "position": [0, 2], "lookAt": [0, 1, 0]}]}})"),
         "content/cutscenes/mid.json: kinds.goatsDealing.camera.keys[0].position: expected 3 numbers [x, y, z] in metres"},
        {"mid", MidFile(Cutscene(R"(, "figures": [{"kind": "horse", "position": [0, 0, 0]}])")),
         "content/cutscenes/mid.json: kinds.goatsDealing.figures[0].kind: expected one of farmer, buyer, butcher, vet, goat, cow, sheep, got \"horse\""},
        {"mid", MidFile(Cutscene(R"(, "figures": [{"kind": "vet", "position": [0, 0, 0], "walk": {"start": 9, "speed": 1, "path": [[1, 0, 1]]}}])")),
         "content/cutscenes/mid.json: kinds.goatsDealing.figures[0].walk.start: expected seconds from 0 to 8, got 9"},
        {"mid", MidFile(Cutscene(R"(, "subtitles": [{"start": 6, "duration": 3, "text": "Vet: Hello."}])")),
         "content/cutscenes/mid.json: kinds.goatsDealing.subtitles[0].duration: the line would outlast the cutscene"},
        {"mid", MidFile(Cutscene(R"(, "subtitles": [{"start": 1, "duration": 3, "text": ""}])")),
         "content/cutscenes/mid.json: kinds.goatsDealing.subtitles[0].text: expected a string that is not empty"},
        {"mid", MidFile(Cutscene(R"(, "loading": {})")),
         "content/cutscenes/mid.json: kinds.goatsDealing.loading: only a start cutscene loads animals"},
        {"start", R"({"levels": [)" + Cutscene("") + "]}",
         "content/cutscenes/start.json: levels: expected one cutscene per animal level (2), got 1"},
        {"start", R"({"levels": [)" + Cutscene("") + ", " + Cutscene("") + "]}",
         "content/cutscenes/start.json: levels[0].loading: is missing"},
        {"start",
         R"({"levels": [)" + Cutscene(R"(, "loading": {"animals": ["goat", "vet"], "pen": [0, 0, 0], "gate": [1, 0, 0], "start": 1, "speed": 1})") + "]}",
         "content/cutscenes/start.json: levels[0].loading.animals[1]: expected one of goat, cow, sheep, got \"vet\""},
        {"start",
         R"({"levels": [)" + Cutscene(R"(, "loading": {"animals": [], "pen": [0, 0, 0], "gate": [1, 0, 0], "start": 1, "speed": 1})") + "]}",
         "content/cutscenes/start.json: levels[0].loading.animals: expected 1 to 8 animals, got 0"},
        {"end", R"({"levels": [{"level": 1, "cutscene": )" + Cutscene("") + R"(}, {"level": 1, "cutscene": )" + Cutscene("") + "}]}",
         "content/cutscenes/end.json: levels[1].level: the level has an end cutscene already"},
    };
    for (const Case& c : cases) {
        CutsceneBook book;
        std::string error;
        // A start file must hold one cutscene per animal level, so the count has to suit the text.
        // The cases that list animals hold one cutscene and are read for 1 level; the others are
        // read for 2, which makes a single cutscene too few and lets a pair get as far as the
        // missing loading. Mid and end files are read for 10.
        const int levels = std::string(c.what) == "start" ? (c.text.find("animals") != std::string::npos ? 1 : 2) : 10;
        const std::string label = std::string("content/cutscenes/") + c.what + ".json";
        EXPECT_FALSE(scenes::ReadCutsceneText(c.text, label, c.what, levels, book, error)) << c.line;
        // Compared in full, so any change to the reader's wording, path or number format has to be
        // made in the table as well.
        EXPECT_EQ(error, c.line);
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
