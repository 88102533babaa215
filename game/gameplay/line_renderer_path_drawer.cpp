// LineRendererPathDrawer: redraw rate by quality, the reach test that shrinks the line behind the
// walker, the finish point at the truck and the blink of the route's own material.
#include "game/gameplay/line_renderer_path_drawer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/time.h"
#include "game/gameplay/game_manager.h"

namespace {
[[maybe_unused]] const bool kProcessReset =
    engine::RegisterProcessReset("game.line_renderer_path_drawer", [] { LineRendererPathDrawer::instance = {}; });

engine::Vector3 raised(const engine::Vector3& p, float height) { return p + engine::Vector3::up() * height; }
}  // namespace

void LineRendererPathDrawer::Awake() {
    instance = engine::Ref<LineRendererPathDrawer>(this);
    const engine::Ref<LineRendererPathDrawer> self(this);
    // The newest route owns the name, as it owns `instance`.
    engine::Operations::Register("LineRendererPathDrawer.Active_LR_Player", self, 0, [self](const engine::OperationArgs&) {
        if (self) self->Active_LR_Player();
    });
}

void LineRendererPathDrawer::OnEnable() {
    // Cheaper phones redraw less often: quality 0, 1, 2 redraw every 3rd, 2nd, every frame.
    const int quality = engine::Prefs().readInt(QualitySettingKey, 0);
    if (quality >= 0 && quality <= 2) updateRate = 3 - quality;
    if (lineRenderer) {
        lineRenderer->SetPositionCount(static_cast<int>(points_objs.size()));
        material = lineRenderer->material;
    }
    if (enableMaterialLerp) StartRoutine(blink());
}

void LineRendererPathDrawer::Start() { Active_LR_Player(); }

void LineRendererPathDrawer::Active_LR_Player() {
    GameManager* manager = GameManager::Instance.get();
    if (!manager) {
        engine::Debug::LogWarning("LineRendererPathDrawer: no level controller; the route follows no walker");
        return;
    }
    player = manager->_playerCharacter;
    manager->RegisterFinishPoint();
}

void LineRendererPathDrawer::SetFinishPoint(engine::Ref<engine::GameObject> finish) { finishPoint = finish; }

void LineRendererPathDrawer::SetUpLine(const std::vector<engine::Ref<engine::GameObject>>& points) {
    if (lineRenderer) lineRenderer->SetPositionCount(static_cast<int>(points.size()));
    points_objs = points;
}

void LineRendererPathDrawer::CollectPointsFromChildren() {
    points_objs.clear();
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& node) {
        for (engine::GameObject* child : node.children()) {
            points_objs.emplace_back(child);
            walk(child->transform());
        }
    };
    walk(transform());
}

void LineRendererPathDrawer::OnValidate() { CollectPointsFromChildren(); }

void LineRendererPathDrawer::Update() {
    // A rate below 1 from a scene would divide by zero; it means "every frame".
    const int rate = std::max(updateRate, 1);
    if (engine::Time::frameCount % rate != 0) return;
    redraw();
}

void LineRendererPathDrawer::redraw() {
    const size_t count = points_objs.size();
    for (size_t i = 0; i < count; ++i) {
        reachTest(i);
        if (lineRenderer && points_objs[i])
            lineRenderer->SetPosition(static_cast<int>(i), raised(points_objs[i]->transform().position(), PathHeightOffset));
    }
    if (finishPoint && count > 0 && points_objs.back()) {
        const engine::Vector3 end = finishPoint->transform().position();
        points_objs.back()->transform().SetPosition(end);
        if (lineRenderer) lineRenderer->SetPosition(static_cast<int>(count - 1), raised(end, PathHeightOffset));
    }
}

void LineRendererPathDrawer::reachTest(size_t index) {
    if (!player || !points_objs[index]) return;
    const engine::Vector3 feet = player->transform().position();
    if (engine::Vector3::Distance(feet, points_objs[index]->transform().position()) > distance) return;
    // Everything up to the reached point collapses onto the walker: the line starts at his feet.
    for (size_t j = 0; j <= index; ++j)
        if (points_objs[j]) points_objs[j]->transform().SetPosition(feet);
    if (disableOnEnd && index + 1 == points_objs.size()) gameObject().SetActive(false);
}

engine::Color LineRendererPathDrawer::BlinkColor(double time) {
    const double d = pingPongDuration;
    // A zero or negative half period has no blink to show; the line stays white.
    lerp = d > 0 ? static_cast<float>((d - std::abs(std::fmod(time, 2 * d) - d)) / d) : 0.0f;
    const float c = std::clamp(lerp, 0.0f, 1.0f);
    const float grey = 1.0f - 0.5f * c;
    return {grey, grey, grey, 1.0f};
}

engine::Routine LineRendererPathDrawer::blink() {
    // Stopped with its host, so `this` outlives every resume.
    while (blinkPath && enableMaterialLerp) {
        material.color = BlinkColor(engine::Time::time);
        if (lineRenderer) lineRenderer->material = material;
        co_await engine::Wait::NextFrame();
    }
}
