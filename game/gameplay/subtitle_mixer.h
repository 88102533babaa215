// Mixes the subtitle clips under the playhead into the one text they are shown on.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "engine/timeline/timeline_track.h"
#include "game/gameplay/subtitle_data_playable.h"

class SubtitleMixer {
public:
    // One playable per input, index for index with the track's clips.
    explicit SubtitleMixer(std::vector<SubtitleDataPlayable> playables) : playables_(std::move(playables)) {}

    int inputCount() const { return int(playables_.size()); }

    // Per frame: the text of the input weighted above 0.5 and an alpha that rises from 0 at weight
    // 0.5 to the clip's own at weight 1, summed over the inputs. Nothing happens when `binding` is
    // not a text. Inputs beyond the playables (not valid), not playing or of weight 0 are skipped.
    void ProcessFrame(const engine::Ref<engine::Object>& binding, std::span<const engine::ClipInput> inputs) const;

private:
    std::vector<SubtitleDataPlayable> playables_;
};
