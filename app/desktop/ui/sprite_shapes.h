// SpriteShapes: the game ships no art, so a sprite name is drawn as a shape made here at start.
#pragma once

#include <array>
#include <string_view>

#include "app/desktop/ui/atlas.h"
#include "app/desktop/ui/quad_batch.h"

namespace desktop {

enum class SpriteShape {
    Plain,   // the image's rectangle in its colour (bars, panels, unknown names)
    Round,   // coins, gems, wheels, avatars, dots
    Star,    // stars, ratings
    Truck,   // "truck_N" pictures in the garage
    Check,   // ticks
    Lock,    // locked items
    Play,    // "watch an ad" icons
    Avatar,  // the profile's pictures
    Gift,    // daily rewards
    Flag,    // "flag_xx": three stripes in colours picked from the country code
    Bolt,    // storms
    Drop,    // rain
};

// The three stripe colours of a "flag_xx" sprite, top to bottom.
struct FlagColors {
    engine::Color stripes[3];
};
FlagColors FlagColorsFor(std::string_view sprite);

// Which shape a sprite name draws as, by the words in it ("ui/coin_icon" is Round).
SpriteShape ShapeForSprite(std::string_view name);

class SpriteShapes {
public:
    // Draws the shapes into `atlas` (which must have room: they take a few hundred pixels).
    explicit SpriteShapes(Atlas& atlas);

    // The white coverage picture of a shape (tinted when drawn); id 0 for Plain.
    Texture Get(SpriteShape shape) const { return textures_[size_t(shape)]; }

private:
    std::array<Texture, 12> textures_{};
};

}  // namespace desktop
