// The cutscene timelines' own tracks (walkers that set off on cue, subtitles that never outstay
// their cutscene) and the loading paths' hold on the truck's bed.
#pragma once

#include <span>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"
#include "game/gameplay/subtitle_track.h"
#include "packages/waypoints/waypoint_mover.h"

namespace scenes {

struct WalkCue {
    engine::Ref<packages::WaypointMover> mover;
    // Where the walker stands when the cutscene starts (world), so a cutscene shown again plays
    // the same story rather than going on from where the last showing left its cast.
    engine::Vector3 standPosition;
    engine::Quaternion standRotation;
    bool started = false;  // the mover was let go in this play
};

// Each clip holds one walker still at its stand until the clip's start, then lets its mover walk
// whatever path it has by then (a loading animal's path is chosen by truck when the cutscene is
// shown). Clips last to the timeline's end.
class CutsceneWalkTrack : public engine::ClipTrack<WalkCue> {
public:
    void ProcessFrame(double time, std::span<const engine::ClipInput> inputs) override;
    void OnPlay() override;
};

// Subtitles that clear their text when the timeline stops: a cutscene skipped or hidden in the
// middle of a line leaves no line behind on the level's canvas.
class CutsceneSubtitleTrack : public SubtitleTrack {
public:
    void OnStop() override;
};

// On a start cutscene's loading paths: the points in a truck's bed go where that truck's bed is
// while the cutscene shows. The truck is put at its start point above the road and settles onto
// its springs in the first second; a path laid from the start point alone would end in the air.
// Works only while shown, so it costs nothing the rest of the level.
class TruckBedAnchors : public engine::Component {
public:
    struct Point {
        engine::Ref<engine::GameObject> point;
        engine::Vector3 truckLocal;  // metres in the truck's own frame
    };
    struct Truck {
        engine::Ref<engine::GameObject> truck;
        std::vector<Point> points;
    };
    std::vector<Truck> trucks;  // by truck index

    void OnEnable() override { Follow(); }
    void Update() override { Follow(); }
    // Moves the points of every shown truck (the one the player drives) onto its bed.
    void Follow();
};

}  // namespace scenes
