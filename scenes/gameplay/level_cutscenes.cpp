// Builds every animal level's cutscenes from content: a hidden object per cutscene with its timeline,
// camera, set, cast, loading paths per truck and subtitle lines.
#include "scenes/gameplay/level_cutscenes.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/render/camera.h"
#include "engine/timeline/timeline.h"
#include "engine/timeline/transform_track.h"
#include "engine/ui/text.h"
#include "game/gameplay/camera_culling.h"
#include "game/gameplay/paths_changer.h"
#include "packages/waypoints/waypoint_mover.h"
#include "scenes/gameplay/level_cutscenes_content.h"
#include "scenes/gameplay/level_cutscenes_figures.h"
#include "scenes/gameplay/level_cutscenes_tracks.h"
#include "scenes/ui_builder.h"

namespace scenes {

using engine::Quaternion;
using engine::Vector3;

std::string StartCutsceneName(int levelIndex) { return "StartCutscene" + std::to_string(levelIndex); }
std::string MidCutsceneName(int levelIndex) { return "MidCutscene" + std::to_string(levelIndex); }
std::string EndCutsceneName(int levelIndex) { return "EndCutscene" + std::to_string(levelIndex); }

namespace {

// Longest straight stretch of a walk, metres: longer ones get points in between, each on the
// ground, so a figure follows the hills rather than cutting through them.
constexpr float kGroundStep = 2.0f;
// Metres behind the tailgate where an animal starts up the ramp.
constexpr float kRampLength = 1.8f;

// Turns content coordinates of one place (x right, z ahead, y above the ground) into the world.
class PlaceFrame {
public:
    PlaceFrame(const CutscenePlace& place, const LevelCutscenePlaces& level)
        : origin_(place.position), rotation_(Quaternion::Euler(0, place.heading, 0)), flat_(place.position.y), level_(level) {
        origin_.y = ground(origin_.x, origin_.z);
    }

    float ground(float x, float z) const { return level_.groundHeight ? level_.groundHeight(x, z) : flat_; }
    // On the ground under the content point, raised by its y.
    Vector3 World(const Vector3& local) const {
        Vector3 w = origin_ + rotation_ * Vector3{local.x, 0, local.z};
        w.y = ground(w.x, w.z) + local.y;
        return w;
    }
    Quaternion Facing(float degrees) const { return rotation_ * Quaternion::Euler(0, degrees, 0); }
    Vector3 origin() const { return origin_; }
    Quaternion rotation() const { return rotation_; }

    // A walk along the ground: straight stretches longer than kGroundStep get points in between.
    std::vector<Vector3> GroundPath(const Vector3& from, const std::vector<Vector3>& local) const {
        std::vector<Vector3> out;
        Vector3 last = from;
        for (const Vector3& p : local) {
            const Vector3 target = World(p);
            const float flat = Vector3::Distance({last.x, 0, last.z}, {target.x, 0, target.z});
            const int steps = int(flat / kGroundStep);
            const float fromHeight = last.y - ground(last.x, last.z), toHeight = target.y - ground(target.x, target.z);
            for (int s = 1; s <= steps; ++s) {
                const float t = float(s) / float(steps + 1);
                Vector3 mid = Vector3::Lerp(last, target, t);
                mid.y = ground(mid.x, mid.z) + fromHeight + (toHeight - fromHeight) * t;
                out.push_back(mid);
            }
            out.push_back(target);
            last = target;
        }
        return out;
    }

private:
    Vector3 origin_;
    Quaternion rotation_;
    float flat_;  // the ground's height without a terrain
    const LevelCutscenePlaces& level_;
};

engine::Text& subtitleText(const LevelCutsceneLayout& layout) {
    if (engine::Text* given = layout.subtitleText.get()) return *given;
    if (engine::GameObject* found = engine::GameObject::FindIncludingInactive(kSubtitleText))
        if (auto* text = found->GetComponent<engine::Text>()) return *text;
    engine::GameObject* canvas = engine::GameObject::FindIncludingInactive("Canvas");
    if (!canvas) canvas = &MakeCanvas("CutsceneCanvas");
    // Low in the middle, over the skip button's row, where a film's subtitles sit.
    engine::Text& text = MakeText(*canvas, kSubtitleText, "", {{0, 110}, {1100, 70}, {0.5f, 0}});
    text.fontSize = 30;
    text.color = {1, 1, 1, 0};
    return text;
}

struct Built {
    engine::GameObject* root = nullptr;
    engine::Timeline* timeline = nullptr;
};

class CutsceneBuilder {
public:
    CutsceneBuilder(const LevelCutsceneLayout& layout, const GameManager::Objects& trucks, engine::Transform& holder,
                    engine::Text& subtitles)
        : layout_(layout), trucks_(trucks), holder_(holder), subtitles_(subtitles) {}

    Built Build(const std::string& name, const CutsceneDef& def, const LevelCutscenePlaces& level, const CutscenePlace& place) {
        const PlaceFrame frame(place, level);
        auto& root = engine::GameObject::Create(name, &holder_);
        root.SetActive(false);  // the level controller shows it; until then nothing of it runs
        root.transform().SetPositionAndRotation(frame.origin(), frame.rotation());

        // Shown, the timeline plays from its start; its tracks are filled as the pieces are made.
        auto& timeline = root.AddComponent<engine::Timeline>();
        timeline.fixedDuration = def.duration;
        camera(root, def, frame, timeline);
        auto& walks = timeline.AddTrack<CutsceneWalkTrack>();
        props(root, def, frame);
        cast(root, def, frame, walks);
        if (def.loading) loading(root, def, frame, place, walks);
        lines(def, timeline);
        return {&root, &timeline};
    }

private:
    void camera(engine::GameObject& root, const CutsceneDef& def, const PlaceFrame& frame, engine::Timeline& timeline) {
        auto& object = engine::GameObject::Create(kCutsceneCamera, &root.transform());
        auto& cam = object.AddComponent<engine::Camera>();
        cam.depth = kCutsceneCameraDepth;
        cam.fieldOfView = def.fieldOfView;
        cam.nearClipPlane = 0.2f;
        cam.farClipPlane = 600.0f;
        object.AddComponent<CameraCulling>();  // the scenery drops out at the distances the chase camera uses
        auto& track = timeline.AddTrack<engine::TransformTrack>(engine::Ref<engine::GameObject>(&object));
        track.interpolation = def.smoothCamera ? engine::KeyInterpolation::Smooth : engine::KeyInterpolation::Linear;
        const Quaternion toLocal = Quaternion::Inverse(frame.rotation());
        for (const CutsceneCameraKey& key : def.cameraKeys) {
            const Vector3 at = frame.World(key.position);
            const Vector3 look = frame.World(key.lookAt);
            track.AddKey(key.time, toLocal * (at - frame.origin()), toLocal * Quaternion::LookRotation(look - at));
        }
        const CutsceneCameraKey& first = def.cameraKeys.front();
        // Posed at its first key before the timeline ever runs, so a renderer never sees it at the place's feet.
        const Vector3 at = frame.World(first.position);
        object.transform().SetPositionAndRotation(at, Quaternion::LookRotation(frame.World(first.lookAt) - at));
    }

    void props(engine::GameObject& root, const CutsceneDef& def, const PlaceFrame& frame) {
        if (def.props.empty()) return;
        auto& set = engine::GameObject::Create("Set", &root.transform());
        for (const CutscenePropDef& p : def.props) {
            auto& prop = MakeCutsceneProp(set.transform(), p.kind, p.size, CutscenePropName(p.kind));
            prop.transform().SetPositionAndRotation(frame.World(p.position), frame.Facing(p.facing));
        }
    }

    void cast(engine::GameObject& root, const CutsceneDef& def, const PlaceFrame& frame, CutsceneWalkTrack& walks) {
        if (def.figures.empty()) return;
        auto& castRoot = engine::GameObject::Create("Cast", &root.transform());
        for (const CutsceneFigureDef& f : def.figures) {
            auto& figure = MakeCutsceneFigure(castRoot.transform(), f.kind, f.name.empty() ? CutsceneFigureName(f.kind) : f.name);
            const Vector3 stand = frame.World(f.position);
            const Quaternion facing = frame.Facing(f.facing);
            figure.transform().SetPositionAndRotation(stand, facing);
            if (!f.walk) continue;
            auto& mover = walker(figure, f.walk->speed);
            mover.SetPath(frame.GroundPath(stand, f.walk->path));
            cue(walks, f.walk->start, mover, stand, facing, def.duration);
        }
    }

    // The animals walk out of the pen's gate, round to the back of the truck, up its ramp and
    // into their own spot in its bed. One path per animal and truck: PathsChanger hands each
    // animal the one of the truck the player drives when the cutscene is shown.
    void loading(engine::GameObject& root, const CutsceneDef& cutscene, const PlaceFrame& frame, const CutscenePlace& truckPlace,
                 CutsceneWalkTrack& walks) {
        const CutsceneLoadingDef& def = *cutscene.loading;
        auto& group = engine::GameObject::Create("Loading", &root.transform());
        auto& changer = group.AddComponent<PathsChanger>();
        const Quaternion facing = frame.Facing(0);
        const int count = int(def.animals.size());
        // Spots are spaced for the largest of the herd, so a cow never stands on a goat.
        CutsceneFigureKind largest = CutsceneFigureKind::Goat;
        for (CutsceneFigureKind a : def.animals)
            if (a == CutsceneFigureKind::Cow || (a == CutsceneFigureKind::Sheep && largest == CutsceneFigureKind::Goat)) largest = a;
        for (int i = 0; i < count; ++i) {
            const CutsceneFigureKind kind = def.animals[size_t(i)];
            auto& animal = MakeCutsceneFigure(group.transform(), kind, "Loading" + std::string(CutsceneFigureName(kind)) + std::to_string(i));
            // A loose huddle in the pen, front row first, so the first out stands nearest the gate.
            const engine::Vector2 gap = largest == CutsceneFigureKind::Cow ? engine::Vector2{1.2f, 2.0f} : engine::Vector2{0.9f, 1.2f};
            const Vector3 offset{(float(i % 3) - 1.0f) * gap.x, 0, -float(i / 3) * gap.y};
            const Vector3 stand = frame.World(def.pen + offset);
            animal.transform().SetPositionAndRotation(stand, facing);
            auto& mover = walker(animal, def.speed);
            changer._movingObjects.emplace_back(&mover);
            cue(walks, def.start + def.stagger * i, mover, stand, facing, cutscene.duration);
        }

        auto& pathsRoot = engine::GameObject::Create("LoadingPaths", &root.transform());
        auto& anchors = pathsRoot.AddComponent<TruckBedAnchors>();
        const Vector3 gate = frame.World(def.gate);
        const Vector3 truckOrigin = truckPlace.position;
        const Quaternion truckRotation = Quaternion::Euler(0, truckPlace.heading, 0);
        changer._paths.resize(layout_.truckBeds.size());
        for (size_t t = 0; t < layout_.truckBeds.size(); ++t) {
            auto& truckPaths = engine::GameObject::Create("Truck" + std::to_string(t), &pathsRoot.transform());
            TruckBedAnchors::Truck* anchored = nullptr;
            if (t < trucks_.size() && trucks_[t]) {
                anchors.trucks.push_back({trucks_[t], {}});
                anchored = &anchors.trucks.back();
            }
            for (int i = 0; i < count; ++i) {
                auto& path = engine::GameObject::Create("Animal" + std::to_string(i), &truckPaths.transform());
                const Vector3 slot = BedSlot(layout_.truckBeds[t], largest, i, count);
                const CutsceneTruckBed& bed = layout_.truckBeds[t];
                const float tail = bed.floorCentre.z - bed.size.y / 2;
                auto toWorld = [&](const Vector3& local) { return truckOrigin + truckRotation * local; };
                Vector3 rampFoot = toWorld({slot.x, 0, tail - kRampLength});
                rampFoot.y = frame.ground(rampFoot.x, rampFoot.z);
                // Over the tailgate with a hand's breadth to spare, then down onto the floor at its spot.
                const Vector3 overTail{slot.x, slot.y + bed.tailgateHeight + 0.1f, tail + 0.3f};
                const Vector3 points[] = {gate, rampFoot, toWorld(overTail), toWorld(slot)};
                for (size_t p = 0; p < std::size(points); ++p) {
                    auto& point = engine::GameObject::Create("P" + std::to_string(p), &path.transform());
                    point.transform().SetPosition(points[p]);
                    if (anchored && p >= 2) anchored->points.push_back({&point, p == 2 ? overTail : slot});
                }
                changer._paths[t]._pathsForLoadingGoats.emplace_back(&path);
            }
        }
    }

    void lines(const CutsceneDef& def, engine::Timeline& timeline) {
        if (def.subtitles.empty()) return;
        auto& track = timeline.AddTrack<CutsceneSubtitleTrack>();
        track.binding = engine::Ref<engine::Object>(&subtitles_);
        for (const CutsceneSubtitleDef& s : def.subtitles) {
            SubtitleData data;
            data.subtitleData.text = s.text;
            data.subtitleData.color = s.color;
            auto& clip = track.AddClip(s.start, s.duration, std::move(data));
            // A short fade each way; the text itself switches at half weight.
            clip.blendIn = clip.blendOut = std::min(0.25, s.duration / 4);
        }
    }

    static packages::WaypointMover& walker(engine::GameObject& figure, float speed) {
        auto& mover = figure.AddComponent<packages::WaypointMover>();
        mover.SetSpeed(speed);
        mover.turnSpeed = 540.0f;
        mover.SetEnabled(false);  // the walk track lets it go on its cue
        return mover;
    }

    static void cue(CutsceneWalkTrack& walks, double start, packages::WaypointMover& mover, const Vector3& stand,
                    const Quaternion& facing, double duration) {
        WalkCue c;
        c.mover = &mover;
        c.standPosition = stand;
        c.standRotation = facing;
        walks.AddClip(start, std::max(0.01, duration - start), std::move(c));
    }

    const LevelCutsceneLayout& layout_;
    const GameManager::Objects& trucks_;  // the scene's trucks by index, when it has them
    engine::Transform& holder_;
    engine::Text& subtitles_;
};

void clearLists(GameManager& m) {
    m.animalStartCutscenes.clear();
    m.animalStartTimelines.clear();
    m.animalMidCutscenes.clear();
    m.animalMidTimelines.clear();
    m.animalEndCutscenes.clear();
    m.animalEndTimelines.clear();
}

// The parsed content, kept for the process: each level load rebuilds its scene, and reading the
// files again would cost more than building every cutscene from them (see level_cutscenes_bench).
struct CachedBook {
    std::filesystem::path root;
    int levels = 0;
    std::optional<CutsceneBook> book;
};
CachedBook& cachedBook() {
    static CachedBook cache;
    return cache;
}
[[maybe_unused]] const bool kCachedBookReset = engine::RegisterProcessReset("scenes.cutscene_book", [] { cachedBook() = {}; });

const CutsceneBook* book(int levels, std::string& error) {
    CachedBook& cache = cachedBook();
    if (!cache.book || cache.root != engine::Application::contentPath || cache.levels != levels) {
        cache = {engine::Application::contentPath, levels, LoadCutsceneBook(engine::Application::contentPath, levels, error)};
        if (!cache.book) return nullptr;  // not kept: a mended file is read again at the next load
    }
    return &*cache.book;
}

template <class T>
void put(std::vector<engine::Ref<T>>& list, int index, T* value) {
    if (int(list.size()) <= index) list.resize(size_t(index) + 1);
    list[size_t(index)] = value;
}

}  // namespace

Vector3 BedSlot(const CutsceneTruckBed& bed, CutsceneFigureKind animal, int index, int count) {
    // Footprints, metres across and long, with a hand's breadth between neighbours.
    const engine::Vector2 foot = animal == CutsceneFigureKind::Cow     ? engine::Vector2{0.85f, 1.75f}
                                 : animal == CutsceneFigureKind::Sheep ? engine::Vector2{0.65f, 1.0f}
                                                                       : engine::Vector2{0.5f, 0.95f};
    const int across = std::clamp(int(bed.size.x / foot.x), 1, std::max(1, count));
    const int row = index / across, col = index % across;
    const float width = bed.size.x / float(across);
    float x = -bed.size.x / 2 + (float(col) + 0.5f) * width;
    float z = bed.size.y / 2 - (float(row) + 0.5f) * foot.y;  // from the cab backwards
    // A bed too short for every row crowds the last ones in rather than leaving them outside.
    const float halfX = std::max(0.0f, bed.size.x / 2 - 0.2f), halfZ = std::max(0.0f, bed.size.y / 2 - 0.3f);
    x = std::clamp(x, -halfX, halfX);
    z = std::clamp(z, -halfZ, halfZ);
    return bed.floorCentre + Vector3{x, 0, z};
}

bool BuildLevelCutscenes(GameManager& manager, const LevelCutsceneLayout& layout) {
    clearLists(manager);
    std::string error;
    const CutsceneBook* content = book(int(layout.animalLevels.size()), error);
    if (!content) {
        // Shipped content: a level without its story is not a level to start, so start-up stops with the reason.
        engine::Debug::LogError(error);
        engine::Application::Quit(1);
        return false;
    }

    auto& holder = engine::GameObject::Create(kCutscenesHolder);
    engine::Text& subtitles = subtitleText(layout);
    CutsceneBuilder builder(layout, manager._playerTrucks, holder.transform(), subtitles);

    for (size_t i = 0; i < layout.animalLevels.size(); ++i) {
        const LevelCutscenePlaces& level = layout.animalLevels[i];
        const int index = int(i);
        const Built start = builder.Build(StartCutsceneName(index), content->start[i], level, level.truckStart);
        put(manager.animalStartCutscenes, index, start.root);
        put(manager.animalStartTimelines, index, start.timeline);
        if (level.midKind) {
            const Built mid = builder.Build(MidCutsceneName(index), content->mid[size_t(*level.midKind)], level, level.midZone);
            put(manager.animalMidCutscenes, index, mid.root);
            put(manager.animalMidTimelines, index, mid.timeline);
        }
    }
    for (const CutsceneEndDef& end : content->end) {
        const Built built = builder.Build(EndCutsceneName(end.level), end.cutscene, layout.animalLevels[size_t(end.level)],
                                          layout.animalLevels[size_t(end.level)].finish);
        put(manager.animalEndCutscenes, end.level, built.root);
        put(manager.animalEndTimelines, end.level, built.timeline);
    }
    return true;
}

}  // namespace scenes
