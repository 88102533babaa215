// AdScreens: reads the simulated networks' screens each frame and draws them in the canvas; a
// click goes back through the network's own player action (close, tap, banner click, the
// consent answer, the settings page's Back).
#include "app/desktop/ads/ad_screens.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/ui/ui_renderer.h"
#include "engine/application.h"
#include "sdk/android/android.h"
#include "sdk/gma/simulation.h"
#include "sdk/max/simulation.h"

namespace desktop {

namespace {

using engine::CanvasRect;
using engine::Color;
namespace gma = sdk::gma;
namespace max = sdk::max;

// Paints simulated ads, the consent form and a Wi-Fi settings page over the game, and turns clicks
// on them into calls to the simulations. Draw rebuilds a list of clickable rectangles, each with
// an action string, in the order it paints them. Press searches that list from the end, so the
// topmost rectangle wins, and remembers its action; Release performs it through act only if the
// pointer is still over the same action. Both work on the list from the latest Draw. A flag set by
// the full-screen pages makes them swallow clicks that hit no rectangle.
constexpr float kCanvasW = 1280, kCanvasH = 720;
constexpr Color kBannerFace{0.97f, 0.97f, 0.95f, 1};
constexpr Color kBannerEdge{0.55f, 0.55f, 0.55f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCloseFace{0, 0, 0, 0.55f};
constexpr Color kAccent{0.98f, 0.75f, 0.15f, 1};
constexpr Color kShade{0, 0, 0, 0.6f};

// Canvas units per density-independent pixel: the simulated device is screenWidthDp wide.
float perDp() { return kCanvasW / float(std::max(1, gma::Simulation::settings.screenWidthDp)); }

// A banner of w x h canvas units at one of the nine slots (column 0..2 left to right, row 0..2
// top to bottom).
CanvasRect atSlot(int column, int row, float w, float h) {
    const float x = column == 0 ? 0 : column == 1 ? (kCanvasW - w) / 2 : kCanvasW - w;
    // Canvas y grows upwards, so the top row starts at the canvas height less the banner's own. A
    // 400 x 100 banner at column 1, row 0 lands at x 440, y 620.
    const float y = row == 0 ? kCanvasH - h : row == 1 ? (kCanvasH - h) / 2 : 0;
    return {x, y, w, h};
}

// The Google position names map to column and row; a value outside the enum falls back to bottom
// centre.
CanvasRect gmaSlot(gma::AdPosition p, float w, float h) {
    switch (p) {
        case gma::AdPosition::Top: return atSlot(1, 0, w, h);
        case gma::AdPosition::Bottom: return atSlot(1, 2, w, h);
        case gma::AdPosition::TopLeft: return atSlot(0, 0, w, h);
        case gma::AdPosition::TopRight: return atSlot(2, 0, w, h);
        case gma::AdPosition::BottomLeft: return atSlot(0, 2, w, h);
        case gma::AdPosition::BottomRight: return atSlot(2, 2, w, h);
        case gma::AdPosition::Center: return atSlot(1, 1, w, h);
    }
    return atSlot(1, 2, w, h);
}

// Uses the position's number as an index into two parallel tables, which therefore have to follow
// the order of the enum.
CanvasRect maxSlot(max::AdViewPosition p, float w, float h) {
    const int i = int(p);
    // TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight
    static const int columns[] = {0, 1, 2, 1, 0, 2, 0, 1, 2};
    // Read in pairs with the columns: entry 7, BottomCenter, gives column 1 and row 2.
    static const int rows[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    // The range check keeps an unexpected value from reading past the tables; such a banner goes
    // to bottom centre.
    return i >= 0 && i < 9 ? atSlot(columns[i], rows[i], w, h) : atSlot(1, 2, w, h);
}

// The heading and background colour that tell one full-screen format from another.
struct Look {
    const char* title;
    Color face;
};

// Works on the format's text, so ads of both networks share one set of looks. Any text not listed
// gets the interstitial look.
Look lookOf(const std::string& format) {
    if (format == "rewarded") return {"Rewarded video", {0.32f, 0.16f, 0.45f, 1}};
    if (format == "rewarded_interstitial") return {"Rewarded interstitial", {0.08f, 0.36f, 0.38f, 1}};
    if (format == "app_open") return {"App open ad", {0.12f, 0.3f, 0.16f, 1}};
    return {"Interstitial", {0.1f, 0.2f, 0.42f, 1}};
}

}  // namespace

// Paints from back to front: banners, the full-screen ad, the consent form, the settings page. The
// order matters twice, since a later layer covers the earlier ones and its rectangles also come
// later in the list that Press and Release search backwards.
void AdScreens::Draw(UiRenderer& ui, std::optional<engine::Vector2> pointer, double) {
    // Both are rebuilt from the simulations every frame, so a screen that has closed stops taking
    // clicks at the next Draw.
    hotspots_.clear();
    covering_ = false;
    QuadBatch& q = ui.batch();
    auto hover = [&](const CanvasRect& r) { return pointer && r.Contains(*pointer); };
    // Draws a button and registers its click area in one go, so what is seen and what can be
    // clicked can't drift apart.
    auto button = [&](const CanvasRect& r, const char* label, const Color& face, const Color& ink, const std::string& action) {
        q.Rect(r.x, r.y, r.w, r.h, face);
        if (hover(r)) q.Rect(r.x, r.y, r.w, r.h, {1, 1, 1, 0.18f});
        // The pressed shade goes away when the pointer slides off, just as Release would then do
        // nothing.
        if (pressed_ == action && hover(r)) q.Rect(r.x, r.y, r.w, r.h, {0, 0, 0, 0.25f});
        // The label takes 45% of the button's height, up to 30: a 70-high button gets 30, a
        // 50-high one 22.
        ui.Text(label, r, int(std::min(30.0f, r.h * 0.45f)), true, ink);
        hotspots_.push_back({r, action});
    };

    // Banners and medium rectangles over the game, at their slots.
    const float dp = perDp();
    // The edge colour fills the whole rectangle and the face is laid 2 units inside it, which
    // leaves a thin border. The entire rectangle, border included, takes the click.
    auto banner = [&](const CanvasRect& r, const std::string& network, const std::string& unit, bool mrec, const std::string& action) {
        q.Rect(r.x, r.y, r.w, r.h, kBannerEdge);
        q.Rect(r.x + 2, r.y + 2, r.w - 4, r.h - 4, kBannerFace);
        const float line = std::min(r.h * 0.42f, 34.0f);
        if (mrec) {
            ui.Text(network + " test ad", {r.x, r.y + r.h * 0.55f, r.w, r.h * 0.3f}, int(line), true, kInk);
            ui.Text("Medium rectangle", {r.x, r.y + r.h * 0.35f, r.w, r.h * 0.2f}, int(line * 0.6f), false, kInk);
        } else {
            ui.Text(network + " test ad", {r.x + 8, r.y + r.h * 0.42f, r.w - 16, r.h * 0.55f}, int(line), true, kInk);
        }
        // The unit name never shrinks below size 10: a 50-high banner has a line of 21, and 45% of
        // that would be only 9.
        ui.Text(unit, {r.x + 8, r.y + 2, r.w - 16, r.h * 0.38f}, int(std::max(10.0f, line * 0.45f)), false, {0.4f, 0.4f, 0.4f, 1});
        hotspots_.push_back({r, action});
    };
    for (const auto& b : gma::Simulation::VisibleBanners()) {
        const bool mrec = b.format == gma::AdFormat::MRec;
        const CanvasRect r = gmaSlot(b.position, float(b.widthDp) * dp, float(b.heightDp) * dp);
        // The unit id travels inside the action string, where act cuts it out again.
        banner(r, "AdMob", b.adUnitId, mrec, "banner:" + b.adUnitId);
    }
    for (const auto& v : max::Simulation::VisibleAdViews()) {
        const bool mrec = v.format == max::AdFormat::MRec;
        // Sizes are in device pixels times dp, except that an adaptive banner spans the canvas. On
        // a device 640 dp wide one dp is 2 units, so a plain banner is 640 x 100.
        const float w = mrec ? 300 * dp : v.adaptive ? kCanvasW : 320 * dp;
        const float h = mrec ? 250 * dp : 50 * dp;
        // MAX has no banner click for the player to make: the ad takes the tap and does nothing.
        banner(maxSlot(v.position, w, h), max::Simulation::settings.networkName, v.adUnitId, mrec, "none");
    }

    // One full-screen ad at a time, from whichever network shows it.
    std::optional<gma::Simulation::ShowingAd> g = gma::Simulation::Showing();
    // The second network is asked only when the first shows nothing, so exactly one of the two is
    // set inside the block below and each choice there is sound.
    std::optional<max::Simulation::ShowingAd> m = g ? std::nullopt : max::Simulation::Showing();
    if (g || m) {
        covering_ = true;
        const std::string format = g ? gma::ToString(g->format) : max::ToString(m->format);
        const std::string network = g ? "AdMob" : max::Simulation::settings.networkName;
        const bool opened = g ? g->opened : m->opened;
        const bool rewarded = g ? g->rewarded : m->rewarded;
        const double shown = g ? g->secondsShown : m->secondsShown;
        const double watch = g ? g->watchSeconds : m->watchSeconds;
        const Look look = lookOf(format);
        // Until the ad has opened the page is black and registers no rectangles, so it can't be
        // closed or tapped, yet it still blocks the game beneath.
        q.Rect(0, 0, kCanvasW, kCanvasH, opened ? look.face : Color::black());
        if (opened) {
            // Ends at x 1140 and y 570, clear of the close button at 1180, 620, so the two click
            // areas never compete.
            const CanvasRect body{140, 150, 1000, 420};
            q.Rect(body.x, body.y, body.w, body.h, {1, 1, 1, 0.08f});
            if (hover(body)) q.Rect(body.x, body.y, body.w, body.h, {1, 1, 1, 0.05f});
            ui.Text(network + " test ad", {body.x, body.y + 300, body.w, 90}, 56, true, kWhite);
            ui.Text(look.title, {body.x, body.y + 230, body.w, 60}, 32, false, kWhite);
            ui.Text("Big Wheel Tractors: haul more, slip less", {body.x, body.y + 130, body.w, 60}, 30, false, kWhite);
            ui.Text("Tap to learn more", {body.x, body.y + 40, body.w, 50}, 24, false, kAccent);
            hotspots_.push_back({body, "click-ad"});

            // Clamped at zero once the ad has been watched in full. The text rounds up, so with 30
            // seconds to watch and 12.4 shown it reads 18 s, and 0 s is never displayed.
            const double left = std::max(0.0, watch - shown);
            std::string status;
            if (rewarded) status = left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) + " s" : "Reward earned!";
            else status = left > 0 ? "Ends in " + std::to_string(int(std::ceil(left))) + " s" : "Ad finished";
            ui.Text(status, {40, 640, 600, 50}, 28, true, rewarded && left <= 0 ? kAccent : kWhite, engine::TextAnchor::MiddleLeft);
            if (rewarded && left > 0) ui.Text("Closing now gives no reward", {40, 600, 600, 40}, 20, false, {1, 1, 1, 0.75f}, engine::TextAnchor::MiddleLeft);
            // The watch so far, along the bottom edge.
            const float done = watch > 0 ? float(std::min(1.0, shown / watch)) : 1.0f;
            // A faint track across the full width with the filled part over it: 7.5 of 30 seconds
            // fills 320 of 1280 units. An ad with no watch time shows a full bar.
            q.Rect(0, 0, kCanvasW, 8, {1, 1, 1, 0.2f});
            q.Rect(0, 0, kCanvasW * done, 8, kAccent);
            // Offered as soon as the ad opens, even while a reward is still counting down.
            button({1180, 620, 70, 70}, "X", kCloseFace, kWhite, "close");
        } else {
            ui.Text("Loading ad…", {0, 330, kCanvasW, 60}, 28, false, {1, 1, 1, 0.7f});
        }
    }

    // The consent form of the messaging platform.
    if (gma::Simulation::ConsentFormShowing()) {
        // Painted after the ad, so while the form is up its shade hides what lies below, and
        // clicks outside its buttons that hit nothing else are swallowed.
        covering_ = true;
        q.Rect(0, 0, kCanvasW, kCanvasH, kShade);
        // Everything on the form is placed relative to this card, so moving it takes the texts and
        // buttons along.
        const CanvasRect card{290, 110, 700, 500};
        q.Rect(card.x, card.y, card.w, card.h, kBannerFace);
        ui.Text("Mudroad asks for your consent", {card.x, card.y + 410, card.w, 60}, 32, true, kInk);
        ui.Text("to use your personal data to show ads", {card.x, card.y + 340, card.w, 40}, 22, false, kInk);
        ui.Text("that fit you and to measure them.", {card.x, card.y + 305, card.w, 40}, 22, false, kInk);
        ui.Text("You can change your choice later in the settings.", {card.x, card.y + 250, card.w, 40}, 18, false, {0.35f, 0.35f, 0.35f, 1});
        button({card.x + 60, card.y + 130, 580, 70}, "Consent", {0.1f, 0.35f, 0.8f, 1}, kWhite, "consent:accept");
        button({card.x + 60, card.y + 45, 580, 70}, "Do not consent", {0.86f, 0.88f, 0.92f, 1}, {0.1f, 0.35f, 0.8f, 1}, "consent:decline");
        button({card.x + card.w - 60, card.y + card.h - 60, 50, 50}, "X", {0, 0, 0, 0.08f}, kInk, "consent:dismiss");
    }

    // The system's Wi-Fi settings page the no-internet screen's button opened.
    const size_t started = sdk::android::AndroidSimulation::StartedActivities().size();
    if (started < settingsPagesSeen_) settingsPagesSeen_ = 0;  // the simulation was reset
    // The page stays up while more activities have been started than Back has acknowledged. With 1
    // seen and 3 started it shows once, and a single Back covers both.
    if (started > settingsPagesSeen_) {
        covering_ = true;
        q.Rect(0, 0, kCanvasW, kCanvasH, {0.95f, 0.95f, 0.96f, 1});
        q.Rect(0, 620, kCanvasW, 100, {0.2f, 0.4f, 0.7f, 1});
        ui.Text("Settings  ›  Wi-Fi", {110, 620, 800, 100}, 36, true, kWhite, engine::TextAnchor::MiddleLeft);
        button({10, 630, 90, 80}, "<", {0, 0, 0, 0.15f}, kWhite, "settings:back");
        // Read again each frame, so the text follows a change made by the button below or from
        // elsewhere.
        const bool online = engine::Application::internetReachability != engine::NetworkReachability::NotReachable;
        ui.Text(online ? "Wi-Fi is on: the device is online" : "Wi-Fi is off: the device is offline", {110, 480, 900, 60}, 30, false, kInk,
                engine::TextAnchor::MiddleLeft);
        if (!online) button({110, 360, 360, 80}, "Turn Wi-Fi on", {0.2f, 0.4f, 0.7f, 1}, kWhite, "settings:wifi");
        ui.Text("(the simulated device's system settings; back returns to the game)", {110, 250, 1000, 40}, 20, false,
                {0.4f, 0.4f, 0.4f, 1}, engine::TextAnchor::MiddleLeft);
    }
}

// Remembers the action under the pointer without running it. The result says whether these screens
// took the click; false means it hit neither a rectangle nor a covering page.
bool AdScreens::Press(engine::Vector2 at) {
    pressed_.clear();
    // Last drawn is topmost, hence the backward search.
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (it->rect.Contains(at)) {
            pressed_ = it->action;
            return true;
        }
    return covering_;
}

bool AdScreens::Release(engine::Vector2 at) {
    // Taken out before anything runs, so one press can trigger at most one action. The clear that
    // follows is needed because a moved-from string has no guaranteed content.
    const std::string began = std::move(pressed_);
    pressed_.clear();
    for (auto it = hotspots_.rbegin(); it != hotspots_.rend(); ++it)
        if (it->rect.Contains(at)) {
            // Pressing "X" and letting go over the ad's body does neither, as "close" differs from
            // "click-ad". Actions are compared rather than rectangles, because Draw may have
            // rebuilt the list in between.
            if (it->action == began) act(began);
            return true;
        }
    // A press that began on one of these screens stays theirs even when it is let go over the bare
    // game.
    return covering_ || !began.empty();
}

// Action strings without a branch here, such as the "none" of MAX banners, do nothing.
void AdScreens::act(const std::string& action) {
    if (action == "close") {
        // Asks the networks in the same order as Draw, and goes on to the second only if the first
        // reports that it closed nothing.
        if (!gma::Simulation::CloseShowingAd()) max::Simulation::CloseShowingAd();
    } else if (action == "click-ad") {
        if (!gma::Simulation::ClickShowingAd()) max::Simulation::ClickShowingAd();
    } else if (action.rfind("banner:", 0) == 0) {
        // Skips the 7 characters of "banner:", leaving the unit id that Draw appended.
        gma::Simulation::ClickBanner(action.substr(7));
    } else if (action == "consent:accept") {
        gma::Simulation::AnswerConsentForm(gma::ConsentAnswer::Accept);
    } else if (action == "consent:decline") {
        gma::Simulation::AnswerConsentForm(gma::ConsentAnswer::Decline);
    } else if (action == "consent:dismiss") {
        gma::Simulation::AnswerConsentForm(gma::ConsentAnswer::Dismiss);
    } else if (action == "settings:back") {
        // Marks every activity started so far as seen, which takes the page away at the next Draw.
        settingsPagesSeen_ = sdk::android::AndroidSimulation::StartedActivities().size();
    } else if (action == "settings:wifi") {
        // Sets the reachability for the whole engine. The page remains open, now reading online
        // and without this button, until Back is clicked.
        engine::Application::internetReachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
}

}  // namespace desktop
