// GameManager: the start cutscene, its skip by a rewarded ad, and the five mid cutscenes.
#include "game/gameplay/game_manager.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/operations.h"
#include "engine/physics/rigidbody.h"
#include "engine/timeline/timeline.h"
#include "engine/ui/text.h"
#include "game/gameplay/countdown_timer.h"
#include "game/gameplay/level_ads.h"
#include "game/gameplay/truck_info.h"
#include "packages/vehicle/chase_camera.h"

namespace {

// An index outside the list or an empty slot gives 0. The start cutscene then skips its wait, and
// the mid cutscenes wait 0 seconds for the timeline.
float DurationOf(const GameManager::Timelines& timelines, int index) {
    if (!GameManager::IsAssigned(timelines, index)) return 0.0f;
    return static_cast<float>(timelines[static_cast<size_t>(index)]->duration());
}

void StopTimeline(const GameManager::Timelines& timelines, int index) {
    if (GameManager::IsAssigned(timelines, index)) timelines[static_cast<size_t>(index)]->Stop();
}

// A level with no entry gives an empty reference instead of an out-of-range read; the start
// cutscene tests for it before it offers the skip button.
engine::Ref<engine::GameObject> At(const GameManager::Objects& objects, int index) {
    return GameManager::IsAssigned(objects, index) ? objects[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

// ---- Start cutscene ----

engine::Routine GameManager::StartCutsceneRoutine() {
    Stop(_backgroundSound);
    // Copied because the routine waits below and SpawnVehicleByIndex can rewrite currentLevel
    // meanwhile. The cutscene hidden after the wait must be the one shown before it. currentTruck
    // is read again after the wait instead.
    const int lvl = currentLevel;
    // Levels count from 0 in the code and from 1 on screen: index 0 shows "LEVEL # 1".
    if (_levelNumberDisplayerText) _levelNumberDisplayerText->text = "LEVEL # " + std::to_string(lvl + 1);
    RegisterTrucks();
    Show(_driveControls, false);
    ShowChaseCamera(false);
    // The whole list of the current mode is hidden first, so that the scene may be saved with any
    // level left on and still start with only this one.
    for (const auto& level : Levels()) Show(level, false);
    Show(At(Levels(), lvl), true);
    if (engine::Ref<engine::GameObject> cutscene = At(StartCutscenes(), lvl)) {
        Show(_skipStartCutsceneButton, true);
        cutscene->SetActive(true);
    }
    // The wait follows the timeline's length, not whether it is playing. Without a timeline the
    // routine runs straight on. The steps after this point are the normal ending, which
    // StartCutsceneSkipSteps has to carry out itself when it stops the routine here.
    if (const float duration = DurationOf(StartTimelines(), lvl); duration > 0.0f) co_await engine::Wait::Seconds(duration);

    Show(At(StartCutscenes(), lvl), false);
    StopTimeline(StartTimelines(), lvl);
    ShowInTruckLoad(currentTruck, lvl, true);

    Show(_skipStartCutsceneButton, false);
    ShowChaseCamera(true);
    // The drive controls hidden at the start are not shown again by this routine; ClosePopup or
    // SpawnVehicleByIndex does that once the offer is answered.
    ShowRandomVehiclePopup();
    Play(_backgroundSound);
    StartDrivingTruck(currentTruck);
    CountdownTimer::StartTimer();
    ApplyWeatherAtStart();

    // isSkipped is set by the reward in SkipStartCutscene. Clearing it as it is read means it
    // holds back one interstitial only.
    if (isSkipped) {
        isSkipped = false;
    } else if (LevelAds* ads = Ads()) {
        ads->ShowInterstitial();
    }
}

// The press itself skips nothing: the steps run only when the ad pays. Without the placement layer
// just the click is heard.
void GameManager::SkipStartCutscene() {
    PlayClickSound();
    LevelAds* ads = Ads();
    if (!ads) return;
    ShowRewardedOffer(*ads, [](GameManager& manager) {
        manager.isSkipped = true;
        manager.StartCutsceneSkipSteps();
    });
}

void GameManager::StartCutsceneSkipSteps() {
    // A reward that comes in after the cutscene has already ended has nothing left to skip: the
    // offer is open (or taken) and the weather applied, and applying it again would toggle it off.
    if (IsAnimalMode() && !_startcutsceneCR.running()) return;
    const int lvl = currentLevel;
    Show(_skipStartCutsceneButton, false);
    ShowRandomVehiclePopup();
    ApplyWeatherAtStart();
    // Cargo mode ends here with the view, controls and music back; the routine, the timeline and
    // the in-truck load are left alone.
    if (!IsAnimalMode()) {
        ShowChaseCamera(true);
        Show(_driveControls, true);
        Play(_backgroundSound);
        return;
    }
    // Stopped before the tidying up. A routine still waiting would otherwise wake later, open the
    // offer a second time and toggle the weather that was just applied.
    StopRoutine(_startcutsceneCR);
    Show(At(StartCutscenes(), lvl), false);
    ShowChaseCamera(true);
    if (lvl >= 0 && lvl < static_cast<int>(Levels().size())) ShowInTruckLoad(currentTruck, lvl, true);
    StopTimeline(StartTimelines(), lvl);
    Play(_backgroundSound);
    StartDrivingTruck(currentTruck);
}

// ---- Mid cutscenes ----

void GameManager::MidCutscene_GoatsDealing() { StartMidCutscene(MidCutscene::GoatsDealing); }
void GameManager::MidCutscene_GoatBuying() { StartMidCutscene(MidCutscene::GoatBuying); }
void GameManager::MidCutscene_MeatShop() { StartMidCutscene(MidCutscene::MeatShop); }
void GameManager::MidCutscene_CowBuying() { StartMidCutscene(MidCutscene::CowBuying); }
void GameManager::MidCutscene_SickAnimal() { StartMidCutscene(MidCutscene::SickAnimal); }

// The truck and level go in by value, so the routine brakes and releases the same truck even if
// currentTruck changes during the cutscene. The music stops at once and comes back as the
// routine's last step.
void GameManager::StartMidCutscene(MidCutscene kind) {
    Stop(_backgroundSound);
    StartRoutine(MidCutsceneRoutine(kind, currentTruck, currentLevel));
}

// The five kinds share one frame: pause the timer, raise the drag, hide the controls, show the
// cutscene, wait out its timeline, then put everything back. Only the drag, the lead-in wait and
// the camera handling differ. The animal lists are used whatever the mode.
engine::Routine GameManager::MidCutsceneRoutine(MidCutscene kind, int truck, int level) {
    // The body is looked up at each call, so a truck without one is passed over and the sequence
    // still runs to its end.
    auto drag = [this, truck](float perSecond) {
        if (engine::Rigidbody* body = BodyOf(truck)) body->SetDrag(perSecond);
    };
    const engine::Ref<engine::GameObject> cutscene = At(animalMidCutscenes, level);
    const float duration = DurationOf(animalMidTimelines, level);

    // The truck's weather effects make way for the cutscene; which of them were showing is kept
    // so that the same ones come back after it (and the weather buttons stay as they are).
    std::vector<engine::Ref<engine::GameObject>> hiddenEffects;
    const int weatherBefore = weatherChanges_;
    // hiddenEffects is captured by reference. That holds across the waits because the vector and
    // this lambda both live in the coroutine's frame.
    auto hideWeatherEffects = [this, truck, &hiddenEffects] {
        if (TruckInfo* info = TruckInfoOf(truck))
            for (const auto& effect : info->truckWeathers)
                if (effect && effect->activeSelf()) {
                    hiddenEffects.push_back(effect);
                    effect->SetActive(false);
                }
    };

    CountdownTimer::PauseTimer();
    switch (kind) {
        case MidCutscene::GoatsDealing:
            if (_chaseCamera) _chaseCamera->ClearTarget();
            drag(1.5f);
            Show(_driveControls, false);
            co_await engine::Wait::Seconds(0.35);
            Show(cutscene, true);
            hideWeatherEffects();
            // Splits the timeline so that the camera has its target back for the last second: a 6
            // s timeline waits 5 s, then 1 s. A missing timeline, or one under a second, waits 0
            // and then still the full second.
            co_await engine::Wait::Seconds(std::max(duration - 1.0f, 0.0f));
            if (_chaseCamera) _chaseCamera->SetTarget(Truck(truck));
            co_await engine::Wait::Seconds(1.0);
            break;
        case MidCutscene::GoatBuying:
            drag(0.5f);
            Show(_driveControls, false);
            co_await engine::Wait::Seconds(0.5);
            Show(cutscene, true);
            hideWeatherEffects();
            co_await engine::Wait::Seconds(duration);
            break;
        case MidCutscene::MeatShop:
        case MidCutscene::CowBuying:
        case MidCutscene::SickAnimal:
            // These kinds show the cutscene without a lead-in wait and brake harder: drag 5 or 7,
            // against 1.5 and 0.5 above.
            drag(kind == MidCutscene::MeatShop ? 5.0f : 7.0f);
            Show(_driveControls, false);
            Show(cutscene, true);
            hideWeatherEffects();
            co_await engine::Wait::Seconds(duration);
            break;
    }

    Show(cutscene, false);
    // Rerunning the rain and storm operations here would toggle them off again; showing what the
    // cutscene hid keeps the effects, the buttons and the rain sound agreeing. A weather button
    // used meanwhile has set the effects itself.
    if (weatherChanges_ == weatherBefore)
        for (const auto& effect : hiddenEffects) Show(effect, true);
    // The body's earlier drag is not saved. The truck leaves with this fixed value, so a change to
    // its normal drag has to be made here too.
    drag(kind == MidCutscene::SickAnimal ? 0.001f : 0.01f);
    if (kind == MidCutscene::GoatsDealing || kind == MidCutscene::GoatBuying) ShowChaseCamera(true);
    Show(_driveControls, true);
    CountdownTimer::StartTimer();
    if (LevelAds* ads = Ads()) ads->ShowInterstitial();
    Play(_backgroundSound);
}

// The strings are the names that the scene and play scripts call, so renaming a method must leave
// its string as it is.
void GameManager::registerCutsceneOperations() {
    publish("SkipStartCutscene", &GameManager::SkipStartCutscene);
    publish("MidCutscene_GoatsDealing", &GameManager::MidCutscene_GoatsDealing);
    publish("MidCutscene_GoatBuying", &GameManager::MidCutscene_GoatBuying);
    publish("MidCutscene_MeatShop", &GameManager::MidCutscene_MeatShop);
    publish("MidCutscene_CowBuying", &GameManager::MidCutscene_CowBuying);
    publish("MidCutscene_SickAnimal", &GameManager::MidCutscene_SickAnimal);
}
