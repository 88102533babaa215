// AdsCalling: registers the facade and its no-op operations for scenes and play scripts.
#include "game/gameplay/ads_calling.h"

#include <string>
#include <utility>

#include "engine/operations.h"
#include "engine/process_state.h"

namespace {
// The static reference outlives scenes, so it is dropped whenever a new engine starts; the
// constant exists only to run this registration during static initialisation and is not read.
[[maybe_unused]] const bool kProcessReset =
    engine::RegisterProcessReset("game.ads_calling", [] { AdsCalling::instance = {}; });
}  // namespace

void AdsCalling::Awake() {
    instance = engine::Ref<AdsCalling>(this);
    const engine::Ref<AdsCalling> self(this);
    using Member = void (AdsCalling::*)();
    // The two ShowRewardedInterstitial overloads take callbacks, so they do not fit the
    // argument-free Member type and have no row here.
    const std::pair<const char*, Member> operations[] = {
        {"ShowBanner_DoubleTopSmall", &AdsCalling::ShowBanner_DoubleTopSmall},
        {"HideBanner_DoubleTopSmall", &AdsCalling::HideBanner_DoubleTopSmall},
        {"ShowBanner_Adaptive", &AdsCalling::ShowBanner_Adaptive},
        {"HideBanner_Adaptive", &AdsCalling::HideBanner_Adaptive},
        {"ShowBanner_BottomLeftSmall", &AdsCalling::ShowBanner_BottomLeftSmall},
        {"HideBanner_BottomLeftSmall", &AdsCalling::HideBanner_BottomLeftSmall},
        {"ShowBanner_BottomLeftRect", &AdsCalling::ShowBanner_BottomLeftRect},
        {"HideBanner_BottomLeftRect", &AdsCalling::HideBanner_BottomLeftRect},
        {"HideBanner_All", &AdsCalling::HideBanner_All},
        {"ShowInterstitial", &AdsCalling::ShowInterstitial},
    };
    // A row such as "ShowInterstitial" becomes the operation "AdsCalling.ShowInterstitial". The
    // handler keeps its own copy of the member pointer, because the table is gone once Awake
    // returns.
    for (const auto& [name, member] : operations)
        engine::Operations::Register(std::string("AdsCalling.") + name, self, 0, [self, m = member](const engine::OperationArgs&) {
            // The handler may be called after the component is destroyed; the reference is then
            // empty and the call does nothing.
            if (self) (self.get()->*m)();
        });
}
