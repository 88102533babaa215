// A cutscene timeline track of subtitle clips, bound to a text and mixed by SubtitleMixer.
#pragma once

#include <memory>
#include <span>

#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"
#include "game/gameplay/subtitle_data.h"
#include "game/gameplay/subtitle_mixer.h"

class SubtitleTrack : public engine::ClipTrack<SubtitleData> {
public:
    // What the subtitles are shown on; anything but a text leaves the track without effect.
    engine::Ref<engine::Object> binding;

    // A mixer over `inputCount` inputs, with the playables of the first clips (as many as exist).
    std::unique_ptr<SubtitleMixer> CreateTrackMixer(int inputCount) const;

    void ProcessFrame(double time, std::span<const engine::ClipInput> inputs) override;
    // Built again when the timeline starts, so clips changed between plays are seen.
    void OnPlay() override { mixer_.reset(); }

private:
    std::unique_ptr<SubtitleMixer> mixer_;
};
