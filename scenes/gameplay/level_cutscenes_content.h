// The animal levels' cutscenes as content: timings, camera keys, cast, props and subtitle lines.
#pragma once

// content/cutscenes/start.json, mid.json and end.json each hold cutscenes of one shape:
//
//     {"duration": 10.0,
//      "camera": {"fieldOfView": 50, "smooth": true,
//                 "keys": [{"time": 0, "position": [-6, 2, -4], "lookAt": [0, 1, 0]}, ...]},
//      "props": [{"kind": "pen", "position": [-7, 0, -6], "facing": 0, "size": [4, 4]}],
//      "figures": [{"kind": "farmer", "name": "Farmer", "position": [-5, 0, -2], "facing": 90,
//                   "walk": {"start": 1.5, "speed": 1.2, "path": [[-3, 0, -2], [-2, 0, -4]]}}],
//      "loading": {"animals": ["cow", "goat", "goat"], "pen": [-7, 0, -6], "gate": [-5, 0, -6],
//                  "start": 2.0, "stagger": 0.8, "speed": 1.6},
//      "subtitles": [{"start": 0.5, "duration": 3.0, "text": "...", "color": [1, 1, 0.8, 1]}]}
//
// Positions are metres in the frame of the place the cutscene stands at (the truck's start point,
// the mid-cutscene zone, the finish): x to its right, z ahead along its heading, y above the
// ground under that point. Times and durations are seconds from the cutscene's start.
// "loading" (start cutscenes only, required there) is the animals walking from the pen through its
// gate up into the bed of whichever truck the player drives.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace scenes {

enum class CutsceneFigureKind { Farmer, Buyer, Butcher, Vet, Goat, Cow, Sheep };
enum class CutscenePropKind { Pen, Stall, Shop, Barn, Clinic, Hay, Crate, Trough };

// The mid-cutscene kinds in the order of GameManager::MidCutscene.
inline constexpr int kMidCutsceneKinds = 5;
// Their keys in mid.json.
inline constexpr std::array<const char*, kMidCutsceneKinds> kMidCutsceneKeys = {"goatsDealing", "goatBuying", "meatShop",
                                                                                 "cowBuying", "sickAnimal"};

struct CutsceneCameraKey {
    double time = 0;
    engine::Vector3 position;
    engine::Vector3 lookAt;  // the point the camera faces at this key
};

struct CutsceneWalk {
    double start = 0;    // seconds into the cutscene when the figure sets off
    float speed = 1.2f;  // metres per second
    std::vector<engine::Vector3> path;
};

struct CutsceneFigureDef {
    CutsceneFigureKind kind = CutsceneFigureKind::Farmer;
    std::string name;  // object name; the kind's own name when the file gives none
    engine::Vector3 position;
    float facing = 0;  // degrees about up from the place's heading
    std::optional<CutsceneWalk> walk;
};

struct CutscenePropDef {
    CutscenePropKind kind = CutscenePropKind::Crate;
    engine::Vector3 position;
    float facing = 0;
    engine::Vector2 size;  // metres across (x) and deep (z); 0 is the kind's own size
};

struct CutsceneLoadingDef {
    std::vector<CutsceneFigureKind> animals;  // in the order they walk in: the first takes the front spot
    engine::Vector3 pen;   // where the animals stand at the start
    engine::Vector3 gate;  // the pen's way out, first point of every loading path
    double start = 0;      // seconds: the first animal sets off
    double stagger = 0.8;  // seconds between one animal and the next
    float speed = 1.5f;
};

struct CutsceneSubtitleDef {
    double start = 0;
    double duration = 1;
    std::string text;
    engine::Color color = engine::Color::white();
};

struct CutsceneDef {
    double duration = 0;
    float fieldOfView = 50.0f;
    bool smoothCamera = true;
    std::vector<CutsceneCameraKey> cameraKeys;
    std::vector<CutscenePropDef> props;
    std::vector<CutsceneFigureDef> figures;
    std::optional<CutsceneLoadingDef> loading;
    std::vector<CutsceneSubtitleDef> subtitles;
};

struct CutsceneEndDef {
    int level = 0;  // level index
    CutsceneDef cutscene;
};

struct CutsceneBook {
    std::vector<CutsceneDef> start;  // one per animal level, by level index
    std::array<CutsceneDef, kMidCutsceneKinds> mid;
    std::vector<CutsceneEndDef> end;  // the levels that have one, each once
};

// Reads content/cutscenes/start.json, mid.json and end.json under `contentRoot` (the folder holding
// content/, engine::Application::contentPath). `animalLevels` is the
// number of animal levels: start.json must give that many, end.json only level indices below it.
// Nothing on an error, with `error` one line naming the file and the field.
std::optional<CutsceneBook> LoadCutsceneBook(const std::filesystem::path& contentRoot, int animalLevels, std::string& error);

// One file's text, `label` naming it in errors. `what` is "start", "mid" or "end".
bool ReadCutsceneText(std::string_view text, const std::string& label, std::string_view what, int animalLevels,
                      CutsceneBook& book, std::string& error);

}  // namespace scenes
