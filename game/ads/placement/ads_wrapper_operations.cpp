// Publishes the placement layer's operations by name for play scripts ("AdsWrapper.ShowTopBanners").
#include <string>

#include "engine/log.h"
#include "engine/operations.h"
#include "game/ads/placement/ads_wrapper.h"

namespace Tolvek::Advertisement {

// Binds script-callable names to one AdsWrapper. Two handles are taken once: the untyped one is
// given to the registry as owner of the entries, and the typed one is copied into the handlers,
// which test it before they touch the wrapper. Operations without arguments go through the local
// helper plain, which adds the "AdsWrapper." prefix and fits a small lambda to the handler
// signature; FirebaseLog registers directly because it takes an argument.
void AdsWrapper::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<AdsWrapper> wrapper = self();
    // Operations without arguments; the ones that take a Behaviour run with none, as game code calls them.
    auto plain = [&](const std::string& name, void (*call)(AdsWrapper&)) {
        // The handler copies wrapper and call, although plain itself captures by reference: plain
        // and the locals of RegisterOperations are gone when a script calls the operation, so a
        // reference kept here would dangle.
        engine::Operations::Register("AdsWrapper." + name, owner, 0, [wrapper, call](const engine::OperationArgs&) {
            if (wrapper) call(*wrapper);
        });
    };
    // These lambdas must capture nothing, since only then do they convert to the plain function
    // pointer that call is.
    plain("ShowTopBanners", [](AdsWrapper& w) { w.ShowTopBanners(); });
    plain("HideTopBanners", [](AdsWrapper& w) { w.HideTopBanners(); });
    plain("ShowTopAdaptive", [](AdsWrapper& w) { w.ShowTopAdaptive(); });
    plain("HideTopAdaptive", [](AdsWrapper& w) { w.HideTopAdaptive(); });
    plain("ShowSmallBannerTopLeft", [](AdsWrapper& w) { w.ShowSmallBannerTopLeft(); });
    plain("HideSmallBannerTopLeft", [](AdsWrapper& w) { w.HideSmallBannerTopLeft(); });
    plain("ShowSmallBannerTopRight", [](AdsWrapper& w) { w.ShowSmallBannerTopRight(); });
    plain("HideSmallBannerTopRight", [](AdsWrapper& w) { w.HideSmallBannerTopRight(); });
    plain("ShowMediumBannerBottomLeft", [](AdsWrapper& w) { w.ShowMediumBannerBottomLeft(); });
    plain("HideMediumBannerBottomLeft", [](AdsWrapper& w) { w.HideMediumBannerBottomLeft(); });
    plain("HideAllBanners", [](AdsWrapper& w) { w.HideAllBanners(); });
    plain("ShowInterstitial", [](AdsWrapper& w) { w.ShowInterstitial(); });
    plain("ShowInterstitialWithLoadingPanel", [](AdsWrapper& w) { w.ShowInterstitialWithLoadingPanel(); });
    plain("ShowInterstitialWithLoadingText", [](AdsWrapper& w) { w.ShowInterstitialWithLoadingText(); });
    plain("ShowInterstitialWithFillerLoading", [](AdsWrapper& w) { w.ShowInterstitialWithFillerLoading(); });
    plain("ShowFillerLoading", [](AdsWrapper& w) { w.ShowFillerLoading(); });
    plain("ShowCommercialBreakWithCooldown", [](AdsWrapper& w) { w.ShowCommercialBreakWithCooldown(); });
    plain("ShowInterstitialWithLoadingCount", [](AdsWrapper& w) { w.ShowInterstitialWithLoadingCount(); });
    // In build scenes 0 and 1 this only stops a running countdown; in other scenes it starts the
    // wait again from zero.
    plain("StartRuntimeCommercial", [](AdsWrapper& w) { w.StartRuntimeCommercial(); });
    plain("StopRuntimeCommercial", [](AdsWrapper& w) { w.StopRuntimeCommercial(); });
    plain("RemoteConfig", [](AdsWrapper& w) { w.RemoteConfig(); });
    plain("ShowRewardedAdsWithLoadingPanel", [](AdsWrapper& w) { w.ShowRewardedAdsWithLoadingPanel(); });
    plain("ShowAdNotAvailable", [](AdsWrapper& w) { w.ShowAdNotAvailable(); });
    plain("CheckInternetConnection", [](AdsWrapper& w) { w.CheckInternetConnection(); });
    plain("OpenWifiSettings", [](AdsWrapper& w) { w.OpenWifiSettings(); });

    // The two questions answer with a log line that scripts can expect.
    plain("RemoveInterstitialAd", [](AdsWrapper& w) {
        // The leading std::string is needed because two character pointers cannot be added, and
        // the brackets because + binds tighter than ?:.
        engine::Debug::Log(std::string("AdsWrapper.RemoveInterstitialAd: ") + (w.RemoveInterstitialAd() ? "true" : "false"));
    });
    plain("CanShowInterstitialLoading", [](AdsWrapper& w) {
        engine::Debug::Log(std::string("AdsWrapper.CanShowInterstitialLoading: ") +
                           (w.CanShowInterstitialLoading() ? "true" : "false"));
    });
    // A rewarded placement as the game's offers call it, with callbacks that say which one came.
    plain("ShowRewardedAds", [](AdsWrapper& w) {
        // Three callbacks select the overload that tests the connection first, which is what makes
        // the "no internet" line possible. With no controller, or with both rewarded flags off,
        // none of the three lines is logged.
        w.ShowRewardedAds([] { engine::Debug::Log("AdsWrapper.ShowRewardedAds: reward"); },
                          [] { engine::Debug::Log("AdsWrapper.ShowRewardedAds: no internet"); },
                          [] { engine::Debug::Log("AdsWrapper.ShowRewardedAds: ad not available"); });
    });

    // The helper plain fixes the argument count at 0 and drops the arguments, so this one declares
    // its count of 1 itself, in step with the args.at(0) below.
    engine::Operations::Register("AdsWrapper.FirebaseLog", owner, 1, [wrapper](const engine::OperationArgs& args) {
        if (wrapper) wrapper->FirebaseLog(args.at(0));
    });
}

}  // namespace Tolvek::Advertisement
