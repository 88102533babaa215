// Button shine: the sweep's clock and the band it places over the button.
#include "engine/ui/button_shine.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

bool ButtonShine::highlightShown() const { return band_ && band_->activeSelf(); }

void ButtonShine::Play(bool reset) {
    if (reset) {
        location_ = 0;
        wait_ = 0;
    }
    playing_ = true;
    show();
}

void ButtonShine::Stop(bool reset) {
    playing_ = false;
    if (!reset) return;
    location_ = 0;
    wait_ = 0;
    if (band_) band_->SetActive(false);
}

void ButtonShine::Update() {
    if (!playing_) return;
    float dt = unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    if (wait_ > 0) {
        wait_ -= dt;
        if (wait_ > 0) return;
        dt = -wait_;  // what is left of the frame goes into the new sweep
        wait_ = 0;
    }
    location_ += duration > 0 ? dt / duration : 1.0f;
    if (location_ >= 1.0f) {
        location_ = 0;
        if (loop) {
            wait_ = std::max(loopDelay, 0.0f);
        } else {
            playing_ = false;
        }
    }
    show();
}

void ButtonShine::show() {
    if (!band_) {
        GameObject& band = GameObject::Create("Shine", &transform());
        band.AddComponent<RectTransform>();
        band.AddComponent<Image>();
        band_ = Ref<GameObject>(band);
    }
    const bool on = wait_ <= 0 && location_ > 0;
    if (band_->activeSelf() != on) {
        band_->SetActive(on);
        // Over the button's other children (badges, labels), which the scene may add later.
        if (on) band_->transform().SetAsLastSibling();
    }
    if (!on) return;
    const float w = std::clamp(highlightWidth, 0.0f, 1.0f);
    const float left = location_ * (1.0f - w);
    auto* rect = band_->GetComponent<RectTransform>();
    rect->anchorMin = {left, 0};
    rect->anchorMax = {left + w, 1};
    rect->anchoredPosition = {};
    rect->sizeDelta = {};
    Color c = color;
    c.a *= std::sin(location_ * Mathf::PI);  // fades in from the left edge and out at the right
    band_->GetComponent<Image>()->color = c;
}

}  // namespace engine
