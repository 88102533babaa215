// Canvas: the root of a UI drawn over the world, covering the whole reference canvas.
#pragma once

#include "engine/component.h"

namespace engine {

// A canvas that is not inside another one fills the reference canvas whatever its RectTransform
// says. Its elements draw after those of canvases with a lower sortingOrder; equal orders keep
// scene order (the active scene, then the persistent set). UI outside every canvas draws as if
// in a canvas of order 0.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

}  // namespace engine
