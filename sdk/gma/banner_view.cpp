// Google Mobile Ads banner view: loads, visibility, impressions at each new ad, and refreshes.
#include "sdk/gma/banner_view.h"

#include "sdk/gma/runtime.h"

namespace sdk::gma {
namespace {

using namespace detail;
using Weak = std::weak_ptr<BannerView::State>;

// Counts one impression per loaded ad. It is called both after a load and after Show, so whichever
// of the two comes last triggers it, and the impressed flag stops a second count until the next
// successful load.
void recordImpressionIfVisible(const Weak& weak) {
    auto s = weak.lock();
    if (!s || !s->owner || s->destroyed || !s->shown || !s->loaded || s->impressed) return;
    // Set before the handlers run, so a handler that hides and shows the view again cannot earn a
    // second impression for the same ad.
    s->impressed = true;
    const AdValue value = Simulation::settings.paid[s->format];
    BannerView::State::Raise(weak, [](BannerView& view) { view.OnAdImpressionRecorded.Invoke(); });
    BannerView::State::Raise(weak, [&](BannerView& view) { view.OnAdPaid.Invoke(value); });
}

// Declared ahead because request and armRefresh call each other.
void request(const Weak& weak, bool collapsible, bool isRefresh);

// Starts the wait for the next refresh. Raising refreshToken makes an older timer do nothing when
// it fires, so one refresh chain is live per view. A hidden view just waits another full interval.
// An interval of zero or less turns refreshing off.
void armRefresh(const Weak& weak) {
    auto s = weak.lock();
    if (!s || Simulation::settings.bannerRefreshSeconds <= 0) return;
    const uint64_t token = ++s->refreshToken;
    PostAfter(Simulation::settings.bannerRefreshSeconds, [weak, token] {
        auto state = weak.lock();
        if (!state || !state->owner || state->destroyed || state->refreshToken != token) return;
        // The real service refreshes only what the player can see.
        if (state->shown) request(weak, state->collapsible, true);
        else armRefresh(weak);
    });
}

// Counts a load at once and delivers its result after the latency. Two requests within that time
// count twice, but only the second reports a result, because the first finds its loadToken
// outdated.
void request(const Weak& weak, bool collapsible, bool isRefresh) {
    auto s = weak.lock();
    if (!s) return;
    ++runtime().loadRequests[s->format];
    const uint64_t token = ++s->loadToken;
    std::optional<LoadAdError> decided = DecideLoad(s->format, s->owner ? s->owner->GetAdUnitID() : std::string());
    PostAfter(Simulation::settings.loadLatencySeconds, [weak, token, decided, collapsible, isRefresh] {
        auto state = weak.lock();
        if (!state || !state->owner || state->destroyed || state->loadToken != token) return;
        // A failure decided at request time wins; otherwise the network is checked now, so a
        // connection lost during the latency still fails the load.
        std::optional<LoadAdError> error = decided ? decided : NetworkCheck();
        if (error) {
            // A failed refresh keeps showing the ad it had.
            if (!isRefresh) state->loaded = false;
            BannerView::State::Raise(weak, [&](BannerView& view) { view.OnBannerAdLoadFailed.Invoke(*error); });
            // Failures arm the timer as well, so a visible view tries again by itself.
            armRefresh(weak);
            return;
        }
        state->loaded = true;
        state->impressed = false;
        // Set only on success: refreshes repeat the kind of the last ad that loaded, not that of a
        // failed request.
        state->collapsible = collapsible;
        BannerView::State::Raise(weak, [](BannerView& view) { view.OnBannerAdLoaded.Invoke(); });
        if (Simulation::settings.faults.doubleCallback)
            Post([weak] { BannerView::State::Raise(weak, [](BannerView& view) { view.OnBannerAdLoaded.Invoke(); }); });
        // Runs after the loaded handlers, so one that hides or destroys the view there prevents
        // the impression.
        recordImpressionIfVisible(weak);
        armRefresh(weak);
    });
}

}  // namespace

std::vector<Simulation::BannerOnScreen> Simulation::VisibleBanners() {
    std::vector<BannerOnScreen> out;
    for (auto& [id, weak] : runtime().banners) {
        auto s = weak.lock();
        if (!s || !s->owner || !s->owner->IsVisible()) continue;
        const AdSize& size = s->owner->GetAdSize();
        out.push_back({s->owner->GetAdUnitID(), s->format, s->owner->GetPosition(), size.Width(), size.Height()});
    }
    return out;
}

BannerView::BannerView(std::string adUnitId, AdSize adSize, AdPosition position)
    : adUnitId_(std::move(adUnitId)), adSize_(adSize), position_(position), state_(std::make_shared<State>()) {
    state_->owner = this;
    // Only a size equal to the 300x250 preset is MRec; adaptive and custom sizes count as Banner.
    state_->format = adSize_ == AdSize::MediumRectangle ? AdFormat::MRec : AdFormat::Banner;
    Runtime& rt = runtime();
    // The registry holds weak pointers, so entries of deleted views are dropped here to keep it
    // from growing.
    std::erase_if(rt.banners, [](const auto& entry) { return entry.second.expired(); });
    rt.banners[rt.nextAdId++] = state_;
}

BannerView::~BannerView() {
    // Pending work may still hold the state, so the back pointer is cleared before it would
    // dangle.
    state_->owner = nullptr;
    state_->destroyed = true;
}

void BannerView::LoadAd(const AdRequest& adRequest) {
    if (state_->destroyed) return;
    // Only the presence of the extra counts; its value is not read.
    request(state_, adRequest.extras.count("collapsible") > 0, false);
}

void BannerView::Show() {
    if (state_->destroyed || state_->shown) return;
    state_->shown = true;
    Weak weak = state_;
    // If no ad has loaded yet, this check does nothing and the load records the impression
    // instead.
    Post([weak] { recordImpressionIfVisible(weak); });
}

// The loaded ad is kept, so Show can bring it back without a new request.
void BannerView::Hide() { state_->shown = false; }

// Cannot be undone: LoadAd and Show return early from here on. Clearing the events also releases
// whatever their handlers captured.
void BannerView::Destroy() {
    state_->destroyed = true;
    state_->shown = false;
    state_->loaded = false;
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnAdPaid.Clear();
    OnAdImpressionRecorded.Clear();
    OnAdClicked.Clear();
    OnAdFullScreenContentOpened.Clear();
    OnAdFullScreenContentClosed.Clear();
}

bool BannerView::IsCollapsible() const { return state_->loaded && state_->collapsible; }
float BannerView::GetHeightInPixels() const { return state_->loaded ? float(adSize_.Height()) * 2.625f : 0.0f; }
float BannerView::GetWidthInPixels() const { return state_->loaded ? float(adSize_.Width()) * 2.625f : 0.0f; }
ResponseInfo BannerView::GetResponseInfo() const { return ResponseInfo("sim-banner", "com.google.ads.mediation.admob.AdMobAdapter"); }
std::string BannerView::ToString() const { return "BannerView(" + adUnitId_ + ", " + adSize_.ToString() + ", " + sdk::gma::ToString(position_) + ")"; }
bool BannerView::IsVisible() const { return !state_->destroyed && state_->shown && state_->loaded; }
bool BannerView::IsLoaded() const { return !state_->destroyed && state_->loaded; }

}  // namespace sdk::gma
