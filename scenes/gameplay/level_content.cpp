// Reads and checks the level files and the trucks' physics and look files; keeps them for the scene builds.
#include "scenes/gameplay/level_content.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "scenes/gameplay/road_path.h"

namespace scenes {

namespace {

using engine::ContentArray;
using engine::ContentObject;
using engine::ContentValue;
using engine::NumberRange;

// Room kept between the road's shoulder and the terrain's edge, metres.
constexpr float kEdgeMargin = 6.0f;
// The tightest bend a loaded truck takes at a crawl without its wheels leaving the road, metres.
constexpr float kMinimumBendRadius = 14.0f;
// Metres kept clear between places that trigger something, so no two fire together.
constexpr float kZoneGap = 25.0f;

const engine::ContentChoice<GameManager::MidCutscene> kMidKinds[] = {
    {"GoatsDealing", GameManager::MidCutscene::GoatsDealing}, {"GoatBuying", GameManager::MidCutscene::GoatBuying},
    {"MeatShop", GameManager::MidCutscene::MeatShop},         {"CowBuying", GameManager::MidCutscene::CowBuying},
    {"SickAnimal", GameManager::MidCutscene::SickAnimal},
};

float number(const ContentObject& o, std::string_view key, NumberRange range) { return float(o.Number(key, range)); }

engine::Vector3 vector3(const ContentValue& value, NumberRange range) {
    const ContentArray a = value.Array();
    if (a.size() != 3) a.Fail("expected three numbers [x, y, z]");
    return {float(a[0].Number(range)), float(a[1].Number(range)), float(a[2].Number(range))};
}

engine::Color color(const ContentValue& value) {
    const ContentArray a = value.Array();
    if (a.size() != 3) a.Fail("expected three numbers [r, g, b] from 0 to 1");
    return {float(a[0].Number({0, 1})), float(a[1].Number({0, 1})), float(a[2].Number({0, 1})), 1};
}

TerrainDef readTerrain(const ContentObject& o) {
    TerrainDef t;
    t.seed = uint32_t(o.Field("seed").Int64({.min = 0, .max = 4294967295LL}));
    t.size = number(o, "size", {100, 2000});
    t.spacing = number(o, "spacing", {0.5, 4});
    t.hills = number(o, "hills", {0, 60});
    t.hillSize = number(o, "hillSize", {10, 1000});
    t.roughness = number(o, "roughness", {0, 0.8});
    t.roadWidth = number(o, "roadWidth", {5, 16});
    t.shoulder = number(o, "shoulder", {2, 30});
    t.maxGrade = number(o, "maxGrade", {0.01, 0.15});
    o.OptionalInt("mud", t.mud, {.min = 0, .max = 40});
    // Size and spacing can each be in range and still ask for too much together: 2000 m at 0.5 m
    // would be 4000 samples a side, so that size needs a spacing of 2 m or more.
    if (t.size / t.spacing > 1000) o.Field("spacing").Fail("gives more than 1000 samples a side; use a wider spacing");
    return t;
}

// Metres along the route, within it and clear of its ends.
float along(const ContentValue& value, float length, float fromEnds) {
    const float s = float(value.Number({0, 1e6}));
    // On a 500 m route with 25 m kept from the ends, 25 to 475 passes, both limits included.
    if (s < fromEnds || s > length - fromEnds) {
        char why[160];
        std::snprintf(why, sizeof why, "%.1f m is not on the route: expected %.0f to %.0f m along its %.0f m", s, fromEnds,
                      length - fromEnds, length);
        value.Fail(why);
    }
    return s;
}

// Reads in order of need: the terrain's size bounds the route, the route's curve gives the length,
// and the length bounds the places along it. Failures are reported on the value concerned, so the
// message can point at the field to correct.
LevelDef readLevel(const ContentObject& root, bool cargo, int index) {
    LevelDef level;
    level.cargo = cargo;
    level.index = index;
    level.terrain = readTerrain(root.Object("terrain"));

    const ContentArray route = root.Array("route");
    if (route.size() < 2) route.Fail("expected at least two points [x, z]");
    // The farthest the road's centre line may lie from the middle of the terrain on either axis. A
    // 400 m terrain with an 8 m road and a 6 m shoulder gives 200 - 4 - 6 - 6 = 184 m.
    const float half = level.terrain.size / 2 - level.terrain.roadWidth / 2 - level.terrain.shoulder - kEdgeMargin;
    for (size_t i = 0; i < route.size(); ++i) {
        const ContentArray p = route[i].Array();
        if (p.size() != 2) p.Fail("expected two numbers [x, z]");
        // The file's z is kept in the Vector2's y, here and in the code below that works on the
        // route.
        const engine::Vector2 point{float(p[0].Number({-1e5, 1e5})), float(p[1].Number({-1e5, 1e5}))};
        if (std::fabs(point.x) > half || std::fabs(point.y) > half) {
            char why[160];
            std::snprintf(why, sizeof why, "lies outside the terrain: the road and its shoulder need |x| and |z| within %.0f m", half);
            p.Fail(why);
        }
        if (i > 0 && (point - level.route.back()).magnitude() < 5) p.Fail("is less than 5 m from the point before it");
        level.route.push_back(point);
    }
    const RoadPath path(level.route);
    if (path.length() < 200 || path.length() > 3000) {
        char why[120];
        std::snprintf(why, sizeof why, "is %.0f m long; a level's road is 200 to 3000 m", path.length());
        route.Fail(why);
    }
    // The spline swings a little outside its control points on bends: check the curve itself.
    for (size_t k = 0; k < path.samples().size(); ++k) {
        const engine::Vector2 p = path.samples()[k];
        // Sample k lies k * kSampleSpacing metres along the curve; turning that into the nearest
        // control point puts the error on an entry the file really has.
        if (std::fabs(p.x) > half || std::fabs(p.y) > half)
            route[size_t(path.ControlPointNear(float(k) * RoadPath::kSampleSpacing))].Fail("bends the road outside the terrain");
    }
    // MinimumRadius decides whether the route is refused; the scan below finds the place and the
    // radius for the message.
    if (path.MinimumRadius() < kMinimumBendRadius) {
        // Name the point where the bend is tightest.
        float worst = 1e9f, at = 0;
        // Each step takes three points 3 m apart along the road; starting at 3 and stopping 3 m
        // short keeps both neighbours on the path.
        for (float s = 3; s + 3 < path.length(); s += 1) {
            const engine::Vector2 a = path.PointAt(s - 3), b = path.PointAt(s), c = path.PointAt(s + 3);
            // The cross product is twice the triangle's area, so the circle through the points has
            // the radius product of sides / (2 * |cross|). For (0,0), (3,0), (3,3) the cross is 9
            // and the radius 3 * 3 * 4.24 / 18 = 2.12 m.
            const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // Points in a line have no circle, and dividing by a cross near zero would give a huge
            // or infinite radius.
            if (std::fabs(cross) < 1e-6f) continue;
            const float r = (b - a).magnitude() * (c - b).magnitude() * (a - c).magnitude() / (2 * std::fabs(cross));
            if (r < worst) worst = r, at = s;
        }
        char why[120];
        std::snprintf(why, sizeof why, "makes a bend of %.1f m radius; the trucks need %.0f m or more", worst, kMinimumBendRadius);
        route[size_t(path.ControlPointNear(at))].Fail(why);
    }

    const float length = path.length();
    std::vector<float> zones;  // every trigger's place, to keep them apart
    const ContentArray checkpoints = root.Array("checkpoints");
    for (size_t i = 0; i < checkpoints.size(); ++i) {
        const float s = along(checkpoints[i], length, kZoneGap);
        // Compared with the entry before it, so the list must run in driving order: after a
        // checkpoint at 100 m, 124 is refused and 125 passes.
        if (i > 0 && s < level.checkpoints.back() + kZoneGap) checkpoints[i].Fail("must lie at least 25 m after the checkpoint before it");
        level.checkpoints.push_back(s);
        zones.push_back(s);
    }
    // Measures against the checkpoints and the zones accepted so far, then adds the new one, so it
    // has to run after the checkpoints are read. Exactly 25 m apart is allowed.
    auto clearOfOthers = [&](const ContentValue& value, float s) {
        for (float z : zones)
            if (std::fabs(z - s) < kZoneGap) value.Fail("lies within 25 m of a checkpoint or another zone");
        zones.push_back(s);
    };
    if (cargo) {
        const ContentValue pick = root.Field("pickUp");
        level.pickUp = along(pick, length, 40);
        clearOfOthers(pick, level.pickUp);
        const ContentObject character = root.Object("character");
        // The general check comes first, then the narrower 15 to 45 m. The character's start is
        // not put in zones, so it may lie close to a checkpoint.
        level.characterAlong = along(character.Field("along"), length, 10);
        if (level.characterAlong < 15 || level.characterAlong > 45)
            character.Field("along").Fail("the walk to the truck starts 15 to 45 m along the road");
        // Keeps the character half a metre inside the road's edges: an 8 m road allows -3.5 to
        // 3.5.
        level.characterSide = float(character.Number("side", {-level.terrain.roadWidth / 2 + 0.5, level.terrain.roadWidth / 2 - 0.5}));
        if (root.Has("midCutscene")) root.Field("midCutscene").Fail("only animal levels stop for a cutscene");
    } else {
        // Fields of the other mode are refused rather than skipped, so a level file saved under
        // the wrong mode's name is reported.
        if (root.Has("pickUp")) root.Field("pickUp").Fail("only cargo levels have a pick-up point");
        if (root.Has("character")) root.Field("character").Fail("only cargo levels start on foot");
        if (auto mid = root.OptionalObject("midCutscene")) {
            MidCutsceneDef def;
            def.kind = mid->Choice("kind", kMidKinds);
            def.along = along(mid->Field("along"), length, 60);
            clearOfOthers(mid->Field("along"), def.along);
            level.midCutscene = def;
        }
    }

    const ContentObject scenery = root.Object("scenery");
    level.scenery.trees = scenery.Int("trees", {.min = 0, .max = 400});
    level.scenery.fences = scenery.Int("fences", {.min = 0, .max = 100});
    level.scenery.buildings = scenery.Int("buildings", {.min = 0, .max = 20});
    level.scenery.rocks = scenery.Int("rocks", {.min = 0, .max = 400});
    return level;
}

TruckLookDef readLook(const ContentObject& o) {
    TruckLookDef look;
    look.paint = color(o.Field("paint"));
    look.trim = color(o.Field("trim"));
    look.cab = vector3(o.Field("cab"), {0.3, 5});
    look.bedWallHeight = number(o, "bedWallHeight", {0.1, 2});
    look.wheelWidth = number(o, "wheelWidth", {0.1, 1.5});
    if (auto parts = o.OptionalArray("parts")) {
        for (const ContentValue& value : *parts) {
            const ContentObject p = value.Object();
            TruckLookPart part;
            part.name = p.String("name", {.allowEmpty = false});
            part.size = vector3(p.Field("size"), {0.01, 20});
            part.at = vector3(p.Field("at"), {-20, 20});
            part.color = color(p.Field("color"));
            look.parts.push_back(std::move(part));
        }
    }
    return look;
}

// Binary mode keeps the bytes as they are in the file. An empty file gives an empty string, while
// nullopt means the file could not be opened.
std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shared content and what reading it said; reset with the process's other state.
struct Shared {
    // Set once a load was tried, even a failed one; content is then empty and error holds the
    // reason.
    bool loaded = false;
    std::optional<GameplayContent> content;
    std::string error;
    std::filesystem::path root;
};
Shared& shared() {
    static Shared s;
    return s;
}
// The variable exists for its initialiser, which registers the reset as the program starts. The
// reset frees the content, so pointers from SharedGameplayContent must not be kept across it.
const bool kResetRegistered = engine::RegisterProcessReset("scenes.gameplay_content", [] { shared() = Shared{}; });

}  // namespace

std::optional<LevelDef> ReadLevel(std::string_view text, const std::string& label, bool cargo, int index, std::string& error) {
    auto level = engine::ReadContentText<LevelDef>(text, label, error, [&](const ContentObject& root) { return readLevel(root, cargo, index); });
    if (level) level->file = label;
    return level;
}

// The same text is read twice, once for the physics and once for its look object, and both must
// succeed. The name stays unset here; LoadGameplayContent fills it from the garage's list.
std::optional<LevelTruckDef> ReadTruckVehicle(std::string_view text, const std::string& label, std::string& error) {
    auto spec = packages::ReadTruckSpec(text, label, error);
    if (!spec) return std::nullopt;
    auto look = engine::ReadContentText<TruckLookDef>(text, label, error, [](const ContentObject& root) { return readLook(root.Object("look")); });
    if (!look) return std::nullopt;
    LevelTruckDef truck;
    truck.spec = std::move(*spec);
    truck.look = std::move(*look);
    truck.vehicleFile = label;
    return truck;
}

// All or nothing: the first file that fails ends the load with its error, and nothing read before
// it is returned.
std::optional<GameplayContent> LoadGameplayContent(const std::filesystem::path& contentRoot, std::string& error) {
    GameplayContent content;
    const std::filesystem::path folder = contentRoot / "content";
    for (int cargo = 0; cargo < 2; ++cargo) {
        for (int i = 0; i < kLevelsPerMode; ++i) {
            char name[32];
            // File numbers start at 1 and indices at 0: cargo 1 with i 0 reads cargo_01.json.
            // Levels are appended in this order, so a level's place in its list equals its index.
            std::snprintf(name, sizeof name, "%s_%02d.json", cargo ? "cargo" : "animal", i + 1);
            const std::filesystem::path file = folder / "levels" / name;
            auto text = readFile(file);
            if (!text) {
                error = file.string() + ": cannot be read";
                return std::nullopt;
            }
            auto level = ReadLevel(*text, file.string(), cargo != 0, i, error);
            if (!level) return std::nullopt;
            (cargo ? content.cargo : content.animal).push_back(std::move(*level));
        }
    }

    // The garage's list names each truck's physics and look file.
    const std::filesystem::path catalog = folder / "trucks.json";
    std::vector<std::pair<std::string, std::string>> trucks;  // name, file
    const bool read = engine::ReadContentFile(catalog, [&](const ContentObject& root) {
        const ContentArray list = root.Array("trucks");
        if (list.size() < size_t(kTruckCount)) list.Fail("expected " + std::to_string(kTruckCount) + " trucks, one per garage slot");
        for (const ContentValue& value : list) {
            const ContentObject truck = value.Object();
            const std::string vehicle = truck.String("vehicle", {.allowEmpty = false});
            // An absolute path would replace the content folder when joined with /, and .. would
            // climb out of it. front() needs the non-empty string that the read above insists on.
            if (vehicle.find("..") != std::string::npos || vehicle.front() == '/')
                truck.Field("vehicle").Fail("expected a file under content/, such as \"trucks/farm_pickup.json\"");
            trucks.emplace_back(truck.String("name"), vehicle);
        }
    }, error);
    if (!read) return std::nullopt;
    for (const auto& [name, vehicle] : trucks) {
        const std::filesystem::path file = folder / vehicle;
        auto text = readFile(file);
        if (!text) {
            error = file.string() + ": cannot be read";
            return std::nullopt;
        }
        auto truck = ReadTruckVehicle(*text, file.string(), error);
        if (!truck) return std::nullopt;
        truck->name = name;
        content.trucks.push_back(std::move(*truck));
    }
    return content;
}

// Loads on the first call and again when the content path changes; a failed load is remembered as
// well, so later calls repeat its error without reading the files again. The pointer holds until
// the next reload or process reset.
const GameplayContent* SharedGameplayContent(std::string* error) {
    Shared& s = shared();
    if (!s.loaded || s.root != engine::Application::contentPath) {
        s = Shared{};
        s.loaded = true;
        s.root = engine::Application::contentPath;
        s.content = LoadGameplayContent(s.root, s.error);
    }
    if (!s.content && error) *error = s.error;
    return s.content ? &*s.content : nullptr;
}

bool CheckGameplayContentAtStartUp() {
    std::string error;
    if (SharedGameplayContent(&error)) return true;
    // Shipped content: without it a level cannot be built, so start-up stops with the reason.
    engine::Debug::LogError(error);
    engine::Application::Quit(1);
    return false;
}

}  // namespace scenes
