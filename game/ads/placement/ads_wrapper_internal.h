// Small helpers shared by the placement layer's files: screens, callbacks, the controller and remote flags.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/ui.h"
#include "game/ads/placement/ads_wrapper.h"

namespace Tolvek::Advertisement::detail {

// A screen that the scene set-up did not supply is skipped, so a bare wrapper still runs its flow.
inline void Show(const engine::Ref<engine::GameObject>& screen) {
    if (screen) screen->SetActive(true);
}
inline void Hide(const engine::Ref<engine::GameObject>& screen) {
    if (screen) screen->SetActive(false);
}
inline bool Shown(const engine::Ref<engine::GameObject>& screen) { return screen && screen->activeSelf(); }
inline void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
inline void SetFill(const engine::Ref<engine::Image>& image, float fill) {
    if (image) image->SetFillAmount(fill);
}
// A flag of remote configuration, asked at the moment of the call; off without the handler.
bool RemoteFlag(const char* key);

inline void Run(const Behaviour& behaviour) {
    if (behaviour) behaviour();
}

}  // namespace Tolvek::Advertisement::detail
