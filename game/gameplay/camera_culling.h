// Per-layer view distances for the camera on the same object, so far scenery drops out early.
#pragma once

#include <array>

#include "engine/component.h"
#include "engine/render/camera.h"

class CameraCulling : public engine::Component {
public:
    // Metres per render layer (index = layer); 0 leaves a layer at the camera's far distance.
    static constexpr std::array<float, engine::Camera::kLayerCount> kCullDistances = [] {
        std::array<float, engine::Camera::kLayerCount> d{};
        d[6] = 50;
        d[7] = 50;
        d[8] = 25;
        d[9] = 50;
        d[10] = 70;
        d[11] = 80;
        d[12] = 70;
        d[13] = 150;
        return d;
    }();

    // First frame: hands the table to the camera; without a camera it logs one line and does nothing.
    void Start() override;
};
