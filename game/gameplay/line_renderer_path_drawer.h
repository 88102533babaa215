// LineRendererPathDrawer: the route line on the ground that leads the walker to the truck and
// shrinks behind him as he reaches its points.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/routine.h"

class LineRendererPathDrawer : public engine::Component {
public:
    static constexpr const char* QualitySettingKey = "QualitySetting";

    // The route created last; GameManager sets its finish point at the route's first frame.
    static inline engine::Ref<LineRendererPathDrawer> instance;

    engine::Ref<engine::GameObject> player;       // the walker the route follows
    engine::Ref<engine::GameObject> finishPoint;  // where the route ends (the boarding marker)
    bool blinkPath = false;                       // blink the line while it is shown
    bool disableOnEnd = false;                    // hide the route when its last point is reached
    bool enableMaterialLerp = false;              // allow the blink
    engine::Ref<engine::LineRenderer> lineRenderer;
    float PathHeightOffset = 0.0f;                // metres above each point
    float distance = 2.0f;                        // metres: reach radius of a point
    engine::Color rayColor{1, 1, 1, 1};           // the route's colour in an editor view
    std::vector<engine::Ref<engine::GameObject>> points_objs;  // the route's points in order
    float pingPongDuration = 1.0f;                // seconds of one half of a blink
    engine::Material material;                    // this route's own copy of the line material
    float lerp = 0.0f;                            // last blink value, 0..1
    int updateRate = 3;                           // redraw every updateRate-th frame

    void SetFinishPoint(engine::Ref<engine::GameObject> finish);
    // The line gets one position per point and the route uses `points` from now on.
    void SetUpLine(const std::vector<engine::Ref<engine::GameObject>>& points);
    // The route follows the level's walker and asks the controller for its finish point.
    void Active_LR_Player();
    // The route's points from its own descendants, depth first, in hierarchy order (what the
    // scene stores in points_objs).
    void CollectPointsFromChildren();

    // The blink colour for `time` seconds: white at the start of each half period, mid grey at
    // its end (1 - 0.5 c for red, green and blue, alpha 1), with `lerp` set to c's raw value.
    engine::Color BlinkColor(double time);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    // Rebuilds the points from the children, as an editor does whenever it draws the route.
    void OnValidate() override;

private:
    void reachTest(size_t index);
    void redraw();
    engine::Routine blink();
};
