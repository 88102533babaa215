// Builds the subtitle mixer from the track's clips and hands it each evaluation.
#include "game/gameplay/subtitle_track.h"

#include <vector>

std::unique_ptr<SubtitleMixer> SubtitleTrack::CreateTrackMixer(int inputCount) const {
    std::vector<SubtitleDataPlayable> playables;
    const auto all = clips();
    for (int i = 0; i < inputCount && i < int(all.size()); ++i) playables.push_back(all[size_t(i)].data.CreatePlayable());
    return std::make_unique<SubtitleMixer>(std::move(playables));
}

void SubtitleTrack::ProcessFrame(double /*time*/, std::span<const engine::ClipInput> inputs) {
    if (!mixer_ || mixer_->inputCount() != clipCount()) mixer_ = CreateTrackMixer(clipCount());
    mixer_->ProcessFrame(binding, inputs);
}
