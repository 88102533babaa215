// What one subtitle clip shows: its text and colour.
#pragma once

#include <string>

#include "engine/math.h"

struct SubtitleDataPlayable {
    std::string text = "A Subtitle";
    engine::Color color = engine::Color::white();
};
