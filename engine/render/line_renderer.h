// LineRenderer: a polyline of world or local points with a width and its own material.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/material.h"

namespace engine {

class LineRenderer : public Component {
public:
    Material material;           // this renderer's own copy: a blinking route line changes only itself
    float width = 0.1f;          // metres
    bool useWorldSpace = true;   // false: points are in the object's local space
    bool loop = false;           // joins the last point back to the first

    int positionCount() const { return int(positions_.size()); }
    // New points start at the origin; a negative count is 0.
    void SetPositionCount(int count);
    Vector3 GetPosition(int index) const;
    // An index outside 0..positionCount-1 logs an error and changes nothing.
    void SetPosition(int index, const Vector3& position);
    void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
    const std::vector<Vector3>& positions() const { return positions_; }

private:
    std::vector<Vector3> positions_;
};

}  // namespace engine
