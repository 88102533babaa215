// Walk cues and self-clearing subtitles of the cutscene timelines, and the bed's hold on the loading paths.
#include "scenes/gameplay/level_cutscenes_tracks.h"

#include "engine/game_object.h"
#include "engine/ui/text.h"

namespace scenes {

void CutsceneWalkTrack::OnPlay() {
    for (Clip& clip : clips()) {
        WalkCue& cue = clip.data;
        cue.started = false;
        packages::WaypointMover* mover = cue.mover.get();
        if (!mover) continue;
        mover->transform().SetPositionAndRotation(cue.standPosition, cue.standRotation);
        mover->SetEnabled(false);
    }
}

void CutsceneWalkTrack::ProcessFrame(double time, std::span<const engine::ClipInput>) {
    for (Clip& clip : clips()) {
        WalkCue& cue = clip.data;
        if (cue.started || time < clip.start) continue;
        packages::WaypointMover* mover = cue.mover.get();
        if (!mover) continue;
        cue.started = true;
        // From the stand, along the path as it is now: first point first.
        mover->Restart();
        mover->SetEnabled(true);
    }
}

void CutsceneSubtitleTrack::OnStop() {
    if (auto* label = dynamic_cast<engine::Text*>(binding.get())) {
        label->text.clear();
        label->color.a = 0;
    }
}

void TruckBedAnchors::Follow() {
    for (const Truck& t : trucks) {
        engine::GameObject* truck = t.truck.get();
        if (!truck || !truck->activeInHierarchy()) continue;
        for (const Point& p : t.points)
            if (engine::GameObject* point = p.point.get()) point->transform().SetPosition(truck->transform().TransformPoint(p.truckLocal));
    }
}

}  // namespace scenes
