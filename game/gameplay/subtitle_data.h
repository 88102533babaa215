// A subtitle clip asset: holds the template its playable is made from.
#pragma once

#include "game/gameplay/subtitle_data_playable.h"

class SubtitleData {
public:
    // The clips blend into each other and hold before and after themselves on the timeline.
    static constexpr bool kSupportsBlending = true;
    static constexpr bool kSupportsExtrapolation = true;

    SubtitleDataPlayable subtitleData;  // made with the asset; the scene sets text and colour

    // The clip's playable, a copy of the template taken when the track builds its mixer.
    SubtitleDataPlayable CreatePlayable() const { return subtitleData; }
};
