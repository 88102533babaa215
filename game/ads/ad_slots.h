// Slots of configured ad units: resolving their ids, and the load, show and retire steps that every
// full-screen format of a network manager takes the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "game/ads/ad_events.h"
#include "sdk/gma/full_screen_ads.h"

// The id a slot uses: the format's test id in test mode, else the unit's Android id without the
// white space around it.
std::string ResolveAdUnitId(bool testMode, const std::string& android, const char* testId);

// One resolved id per slot. There may be more slots than units (a single AdMob app-open unit
// holds two ads): the extra slots take the last unit's id.
template <class Unit>
void ResolveAdUnitIds(std::vector<std::string>& ids, const std::vector<Unit>& units, size_t slots, bool testMode,
                      const char* testId) {
    ids.assign(slots, "");
    for (size_t i = 0; i < slots && !units.empty(); ++i)
        ids[i] = ResolveAdUnitId(testMode, units[std::min(i, units.size() - 1)].ANDROID, testId);
}

// Calls `step(i)` for every slot whose unit id is `id`: MAX answers by unit id, and two slots may
// be configured with the same unit.
template <class Step>
void ForEachSlotWithId(const std::vector<std::string>& ids, const std::string& id, Step step) {
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) step(i);
}

// What one shown ad has reported so far; shared by its SDK handlers.
struct ShowOutcome {
    bool ended = false;     // closed or failed was handled (the SDK may report it twice)
    bool rewarded = false;  // the reward was paid (the SDK may report it twice)
    AdCallback reward, failed;
};

// The slots of one Google Mobile Ads full-screen format (interstitial, rewarded, rewarded
// interstitial, app open). The manager keeps the per-slot arrays under their own names (unit id,
// the held ad, the loading flag); this works on them and keeps each held ad's show outcome.
// `Ad` is the SDK's format class: its static Load and its Show are the format's SDK calls.
//
// The loading flag means a request is in flight or an ad is held: Load sets it, a failed load
// and End clear it.
template <class Ad>
class HeldAdSlots {
public:
    // The format's own steps once a load has answered, run only while the owner is alive.
    struct LoadSteps {
        std::function<void(int index, const std::shared_ptr<Ad>& ad)> loaded;  // the slot holds `ad` now
        // The loading flag is already clear; `error` is null when the SDK gave neither ad nor error.
        std::function<void(int index, const sdk::gma::LoadAdError* error)> failed;
    };

    // `owner` is the manager whose members these arrays are; its life guards every SDK callback.
    HeldAdSlots(const engine::Object& owner, std::vector<std::string>& ids, std::vector<std::shared_ptr<Ad>>& ads,
                std::vector<bool>& loading)
        : life_(owner.life()), ids_(ids), ads_(ads), loading_(loading) {}
    HeldAdSlots(const HeldAdSlots&) = delete;
    HeldAdSlots& operator=(const HeldAdSlots&) = delete;

    // Slot set-up: `slots` entries with resolved ids and clear flags; any ad held is destroyed, and
    // loads still in flight are retired, so their late answers are dropped.
    template <class Unit>
    void SetUp(const std::vector<Unit>& units, size_t slots, bool testMode, const char* testId) {
        DestroyAll();
        ++generation_;
        ResolveAdUnitIds(ids_, units, slots, testMode, testId);
        ads_.assign(slots, nullptr);
        loading_.assign(slots, false);
        outcomes_.assign(slots, std::make_shared<ShowOutcome>());
    }

    size_t size() const { return ads_.size(); }
    bool Holds(int index) const { return Valid(index) && ads_[size_t(index)] != nullptr; }
    bool CanShow(int index) const { return Holds(index) && ads_[size_t(index)]->CanShowAd(); }

    // Destroys and empties the slot's ad; false when it held none.
    bool Destroy(int index);
    void DestroyAll();

    // Requests an ad for the slot with an empty request, unless its loading flag is set (then
    // nothing happens and the answer is false). `destroyHeld` drops the ad the slot holds first.
    // The answer comes in a later frame: an ad goes into the slot (a second delivery of the same
    // ad is ignored, a different one replaces the held one) and gets a fresh outcome, then
    // `steps.loaded` runs; a failure clears the flag, then `steps.failed` runs. An answer that
    // finds the owner gone, or the slots set up again since, destroys its ad and does nothing.
    bool Load(int index, bool destroyHeld, LoadSteps steps);

    // The outcome the held ad's handlers share.
    const std::shared_ptr<ShowOutcome>& outcome(int index) const { return outcomes_[size_t(index)]; }

    // Shows the held ad (the caller checked CanShow). The callbacks go into its outcome; a
    // rewarded format pays `reward` at most once, and only while the owner is alive.
    void Show(int index, AdCallback reward = {}, AdCallback failed = {});

    // The first report that the shown ad ended (closed or failed to show) clears the slot's
    // loading flag and answers true; a repeated one answers false.
    bool End(int index, const std::shared_ptr<ShowOutcome>& shown);

    // Empties the slot and hands over the ad it held (none when empty), to be retired.
    std::shared_ptr<Ad> Take(int index);

    // A held ad that can no longer be shown (used up by a show whose close never came) would
    // keep the loading flag set for the rest of the run: it is destroyed and the flag cleared.
    void DropUnshowable(int index);

private:
    bool Valid(int index) const { return index >= 0 && size_t(index) < ads_.size(); }

    void Answered(int index, std::shared_ptr<Ad> ad, const sdk::gma::LoadAdError* error, const LoadSteps& steps);

    std::shared_ptr<engine::Life> life_;
    std::vector<std::string>& ids_;
    std::vector<std::shared_ptr<Ad>>& ads_;
    std::vector<bool>& loading_;
    std::vector<std::shared_ptr<ShowOutcome>> outcomes_;
    uint64_t generation_ = 0;  // counts set-ups; a load answer from an earlier one is dropped
};

// The steps are compiled once, for the four formats, in ad_slots.cpp.
extern template class HeldAdSlots<sdk::gma::InterstitialAd>;
extern template class HeldAdSlots<sdk::gma::RewardedAd>;
extern template class HeldAdSlots<sdk::gma::RewardedInterstitialAd>;
extern template class HeldAdSlots<sdk::gma::AppOpenAd>;

// The slots of one MAX full-screen format (interstitial, rewarded, app open). MAX keeps the loaded
// ads itself and answers by unit id: a slot is its id and the flags the SDK callbacks keep, which
// the manager holds under their own names (ready, showing, and for app-open ads loading).
class UnitIdSlots {
public:
    UnitIdSlots(std::vector<std::string>& ids, std::vector<bool>& ready, std::vector<bool>& showing,
                std::vector<bool>* loading = nullptr)
        : ids_(ids), ready_(ready), showing_(showing), loading_(loading) {}
    UnitIdSlots(const UnitIdSlots&) = delete;
    UnitIdSlots& operator=(const UnitIdSlots&) = delete;

    // One slot per unit with its resolved id and every flag clear.
    template <class Unit>
    void SetUp(const std::vector<Unit>& units, bool testMode, const char* testId) {
        ResolveAdUnitIds(ids_, units, units.size(), testMode, testId);
        ready_.assign(units.size(), false);
        showing_.assign(units.size(), false);
        if (loading_) loading_->assign(units.size(), false);
    }

    size_t size() const { return ids_.size(); }
    bool Valid(int index) const { return index >= 0 && size_t(index) < ids_.size(); }

    // Once the SDK has started: every slot not ready, not showing, and `load(index)` asked.
    template <class Load>
    void ClearAndLoadAll(Load load) {
        for (size_t i = 0; i < ids_.size(); ++i) {
            ready_[i] = false;
            showing_[i] = false;
            load(int(i));
        }
    }

    // `step(i)` for every slot whose id is `id`.
    template <class Step>
    void ForId(const std::string& id, Step step) const {
        ForEachSlotWithId(ids_, id, step);
    }

    // The SDK reported the slot's ad ended: a display failure always counts, a hidden report only
    // for an ad still showing (a second one, or one after the lost-close watch, is ignored).
    bool Ends(size_t i, bool displayFailed) const { return displayFailed || showing_[i]; }

    bool AnyShowing() const {
        for (bool showing : showing_)
            if (showing) return true;
        return false;
    }
    // `step(id)` for every slot showing at the moment the walk reaches it.
    template <class Step>
    void ForEachShowing(Step step) const {
        for (size_t i = 0; i < ids_.size(); ++i)
            if (showing_[i]) step(ids_[i]);
    }

private:
    std::vector<std::string>& ids_;
    std::vector<bool>& ready_;
    std::vector<bool>& showing_;
    std::vector<bool>* loading_;  // app-open only: request in flight or ad held
};
