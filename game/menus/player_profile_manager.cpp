// The player profile: first-start defaults, age arrows, gender, avatar and flag choices, pages, the save and its move to the main menu.
#include "game/menus/player_profile_manager.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/process_state.h"
#include "engine/ui/toast.h"
#include "game/core/pref_keys.h"
#include "game/menus/menu_ads.h"
#include "game/menus/menu_bridge.h"
#include "game/menus/menu_prefs.h"

// Turns taps on the profile pages into stored preferences and visible marks, then hands over to
// the main menu. Awake claims the shared instance and gives MenuBridge a way to open the first
// page; Start registers the tap handlers as named operations and shows the stored or default
// choices. From then on the age, gender, flag and avatar handlers check their range, update the
// screen and write their preference at once, so the final save writes only the name and the done
// flag. GoToPanel runs last, as a routine on this component.
engine::Ref<PlayerProfileManager> PlayerProfileManager::Instance;

namespace {

// Empties the static reference on a process reset, so that the next manager's Awake finds none and
// can claim the place.
[[maybe_unused]] const bool kProfileReset =
    engine::RegisterProcessReset("menus.player_profile", [] { PlayerProfileManager::Instance = {}; });

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Gives null for a child past the end, which the callers test before use. Only the upper bound is
// checked, so index must not be negative.
engine::GameObject* Child(engine::GameObject& object, int index) {
    engine::Transform& t = object.transform();
    return index < t.childCount() ? &t.GetChild(index).gameObject() : nullptr;
}

}  // namespace

void PlayerProfileManager::Awake() {
    // A second manager leaves here with ownsLink_ still false, so its OnDestroy does not clear the
    // panel link that the first one set.
    if (Instance) return;
    Instance = engine::Ref<PlayerProfileManager>(this);
    const engine::Ref<PlayerProfileManager> self(this);
    MenuBridge::SetShowProfilePanel([self] {
        if (self) SetShown(self->_ProfilePanel, true);
    });
    ownsLink_ = true;
}

void PlayerProfileManager::OnDestroy() {
    if (ownsLink_) MenuBridge::SetShowProfilePanel({});
}

// Each group has its own first-start flag: age, gender, and one shared by avatar and flag. At 0
// the defaults are shown and stored, otherwise the stored values are shown.
void PlayerProfileManager::Start() {
    RegisterOperations();
    engine::PrefStore& prefs = engine::Prefs();

    // Age: the stored one after the first start, else the minimum, stored once.
    if (prefs.readInt(PrefKeys::SetAge1stTime, 0) != 0) {
        const int stored = prefs.readInt(PrefKeys::UserAge, minAge);
        // std::clamp needs minAge <= maxAge. With the range 17 to 70 a stored 90 shows as 70, and
        // the preference keeps 90 until an arrow changes the age: AgeDown then stores 69.
        currentAge = std::clamp(stored, minAge, maxAge);
        if (currentAge != stored)
            engine::Debug::LogWarning("\"UserAge\" holds " + std::to_string(stored) + ", outside " + std::to_string(minAge) +
                                      " to " + std::to_string(maxAge) + "; showing " + std::to_string(currentAge));
    } else {
        currentAge = minAge;
        prefs.writeInt(PrefKeys::UserAge, currentAge);
        prefs.writeInt(PrefKeys::SetAge1stTime, 1);
    }
    ShowAge();
    UpdateArrows();

    // Gender.
    if (prefs.readInt(PrefKeys::SetGender1stTime, 0) != 0) {
        int gender = prefs.readInt(PrefKeys::Gender, 0);
        engine::Debug::Log("Gender:" + std::to_string(gender));
        if (gender != 0 && gender != 1) {
            engine::Debug::LogWarning("\"Gender\" holds " + std::to_string(gender) + ", neither 0 nor 1; showing male");
            // Corrected for display only; the stored value stays until SetGender writes a new one.
            gender = 0;
        }
        ShowGenderMarks(MaleBtn, gender == 0);
        ShowGenderMarks(FemaleBtn, gender == 1);
    } else {
        // On a first start male is shown by the default mark, the first child of the marks object,
        // while ShowGenderMarks switches the second.
        if (MaleBtn)
            if (engine::GameObject* marks = Child(*MaleBtn, 0))
                if (engine::GameObject* defaultMark = Child(*marks, 0)) defaultMark->SetActive(true);
        prefs.writeInt(PrefKeys::Gender, 0);
        prefs.writeInt(PrefKeys::SetGender1stTime, 1);
    }

    // Avatar and flag.
    if (prefs.readInt(PrefKeys::Avatar1stTime, 0) != 0) {
        const int avatar = ReadStoredIndex(PrefKeys::Avatar, int(_avatarSelectors.size()), 0);
        const int flag = ReadStoredIndex(PrefKeys::Flag, int(_flagSelectors.size()), 0);
        // With an empty list no index passes the size test, so an empty list is not indexed.
        if (avatar < int(_avatarSelectors.size())) SetShown(_avatarSelectors[avatar], true);
        if (flag < int(_flagSelectors.size())) SetShown(_flagSelectors[flag], true);
        PulseAvatar(avatar);
    } else {
        if (!_avatarSelectors.empty()) SetShown(_avatarSelectors[0], true);
        prefs.writeInt(PrefKeys::Avatar, 0);
        PulseAvatar(0);
        if (!_flagSelectors.empty()) SetShown(_flagSelectors[0], true);
        prefs.writeInt(PrefKeys::Flag, 0);
        // One flag covers both choices, so it is written after both indices.
        prefs.writeInt(PrefKeys::Avatar1stTime, 1);
    }
}

void PlayerProfileManager::ShowAge() {
    if (AgeText) AgeText->text = std::to_string(currentAge);
}

// Switches only the look of an arrow, not the arrow itself: with the range 17 to 70, age 17 hides
// the down look and age 70 the up look. A tap can still arrive at a limit, which is why AgeUp and
// AgeDown test the limits themselves.
void PlayerProfileManager::UpdateArrows() {
    if (UpButton)
        if (engine::GameObject* look = Child(*UpButton, 0)) look->SetActive(currentAge < maxAge);
    if (DownButton)
        if (engine::GameObject* look = Child(*DownButton, 0)) look->SetActive(currentAge > minAge);
}

void PlayerProfileManager::AgeUp() {
    // Leaves before the sound, so a tap at the upper limit is silent and writes nothing.
    if (currentAge >= maxAge) return;
    MenuBridge::PlayTapSound();
    ++currentAge;
    ShowAge();
    engine::Prefs().writeInt(PrefKeys::UserAge, currentAge);
    UpdateArrows();
}

void PlayerProfileManager::AgeDown() {
    if (currentAge <= minAge) return;
    MenuBridge::PlayTapSound();
    --currentAge;
    ShowAge();
    engine::Prefs().writeInt(PrefKeys::UserAge, currentAge);
    UpdateArrows();
}

void PlayerProfileManager::ShowGenderMarks(const engine::Ref<engine::GameObject>& button, bool selected) {
    if (!button) return;
    engine::GameObject* marks = Child(*button, 0);
    if (!marks) return;
    if (engine::GameObject* selectedMark = Child(*marks, 1)) selectedMark->SetActive(selected);
}

// Hiding all marks before showing one means the earlier choice need not be known. An index outside
// the list leaves all of them hidden.
void PlayerProfileManager::Select(const std::vector<engine::Ref<engine::GameObject>>& marks, int index) {
    for (const auto& mark : marks) SetShown(mark, false);
    if (index >= 0 && index < int(marks.size())) SetShown(marks[index], true);
}

void PlayerProfileManager::SetGender(int gender) {
    // Only the choices the page offers are stored: the main menu reads anything but 0 as female.
    if (gender != 0 && gender != 1) {
        engine::Debug::LogWarning("PlayerProfileManager: no gender " + std::to_string(gender));
        return;
    }
    MenuBridge::PlayTapSound();
    Select(_genderSelectors, gender);
    engine::Prefs().writeInt(PrefKeys::Gender, gender);
}

void PlayerProfileManager::SetFlag(int flagIndex) {
    if (flagIndex < 0 || flagIndex >= int(_flagSelectors.size())) {
        engine::Debug::LogWarning("PlayerProfileManager: no flag " + std::to_string(flagIndex));
        return;
    }
    MenuBridge::PlayTapSound();
    Select(_flagSelectors, flagIndex);
    engine::Prefs().writeInt(PrefKeys::Flag, flagIndex);
}

void PlayerProfileManager::SetAvatar(int avatarIndex) {
    if (avatarIndex < 0 || avatarIndex >= int(_avatarSelectors.size())) {
        engine::Debug::LogWarning("PlayerProfileManager: no avatar " + std::to_string(avatarIndex));
        return;
    }
    MenuBridge::PlayTapSound();
    Select(_avatarSelectors, avatarIndex);
    engine::Prefs().writeInt(PrefKeys::Avatar, avatarIndex);
    PulseAvatar(avatarIndex);
}

// Swells the mark's parent picture from scale 1 to 1.05 in 0.4 seconds and back in another 0.4; -1
// loops means without end. A bad index, an unset mark or a mark without a parent leaves the
// running pulse as it was.
void PlayerProfileManager::PulseAvatar(int index) {
    if (index < 0 || index >= int(_avatarSelectors.size()) || !_avatarSelectors[index]) return;
    engine::Transform* parent = _avatarSelectors[index]->transform().parent();
    if (!parent) return;
    // Must come before pulsing_ is set: it resets the picture remembered from the last pulse and
    // gives the new tween a scale of 1 to start from.
    StopAvatarTween(*parent);
    pulsing_ = &parent->gameObject();
    avatarTween = engine::Tweens::ScaleTo(*parent, engine::Vector3::one() * kPulseScale, kPulseSeconds)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(-1, engine::LoopType::Yoyo);
}

void PlayerProfileManager::StopAvatarTween(engine::Transform& parent) {
    // Killed first, so that the tween cannot write another scale after the resets below.
    avatarTween.Kill();
    // The avatar that pulsed until now goes back to its size too, not only the one given.
    if (pulsing_) pulsing_->transform().SetLocalScale(engine::Vector3::one());
    pulsing_ = {};
    parent.SetLocalScale(engine::Vector3::one());
}

void PlayerProfileManager::NextClickProfile() {
    MenuBridge::PlayClickSound();
    SetShown(_ProfilePanel, false);
    SetShown(_AvatarPanel, true);
}

void PlayerProfileManager::NextClickAvatar() {
    MenuBridge::PlayClickSound();
    SetShown(_AvatarPanel, false);
    SetShown(_CountryPanel, true);
}

void PlayerProfileManager::SetUserName() {
    engine::Prefs().writeString(PrefKeys::UserName, _nameInputField ? _nameInputField->text : std::string());
}

void PlayerProfileManager::NotDoneYet() { engine::Toast::Show("Please fill all information."); }

// The preferences are written before the player strip is refreshed. Moving on is a routine and
// needs an active component; on an inactive one the profile is stored but the pages stay as they
// are.
void PlayerProfileManager::SavePlayerProfile() {
    engine::Prefs().writeString(PrefKeys::Name, _nameInputField ? _nameInputField->text : std::string());
    engine::Prefs().writeInt(PrefKeys::PlayerProfile, 1);
    MenuBridge::DisplayingPlayerData();
    if (isActiveAndEnabled()) StartRoutine(GoToPanel(engine::Ref<PlayerProfileManager>(this), MenuBridge::FirstPanel()));
}

// Static, with its references passed by value, so the coroutine keeps its own copies across the
// wait.
engine::Routine PlayerProfileManager::GoToPanel(engine::Ref<PlayerProfileManager> self, engine::Ref<engine::GameObject> p) {
    MenuBridge::PlayClickSound();
    // Input is off while the pages are switched, so no tap lands between two pages; it is on again
    // before an ad is requested.
    SetShown(MenuBridge::EventSystem(), false);
    SetShown(MenuBridge::ProfilePanel(), false);
    if (self) SetShown(self->_CountryPanel, false);
    SetShown(p, true);
    SetShown(MenuBridge::EventSystem(), true);

    if (MenuAds::Get().CanShowInterstitialLoading()) {
        MenuAds::Get().ShowInterstitialWithFillerLoading();
        // Real time, so the 2.5 seconds pass even while game time stands still. With no ad to
        // show, the offer below follows at once.
        co_await engine::Wait::Realtime(kInterstitialWait);
    }
    SetShown(p, true);
    MenuBridge::StartRemoveAdOffer();
}

void PlayerProfileManager::RegisterOperations() {
    const engine::Ref<engine::Object> owner(this);
    const engine::Ref<PlayerProfileManager> self(this);
    // Captures the locals by reference because it is used only inside this function. The handler
    // it registers copies self and the function pointer, so it can outlive the call.
    auto plain = [&](const std::string& name, void (*call)(PlayerProfileManager&)) {
        engine::Operations::Register("PlayerProfileManager." + name, owner, 0, [self, call](const engine::OperationArgs&) {
            if (self) call(*self);
        });
    };
    auto indexed = [&](const std::string& name, void (*call)(PlayerProfileManager&, int)) {
        engine::Operations::Register("PlayerProfileManager." + name, owner, 1, [self, call](const engine::OperationArgs& args) {
            if (self) call(*self, engine::Operations::Int(args, 0));
        });
    };
    plain("AgeUp", [](PlayerProfileManager& p) { p.AgeUp(); });
    plain("AgeDown", [](PlayerProfileManager& p) { p.AgeDown(); });
    indexed("SetGender", [](PlayerProfileManager& p, int i) { p.SetGender(i); });
    indexed("SetFlag", [](PlayerProfileManager& p, int i) { p.SetFlag(i); });
    indexed("SetAvatar", [](PlayerProfileManager& p, int i) { p.SetAvatar(i); });
    plain("SetUserName", [](PlayerProfileManager& p) { p.SetUserName(); });
    plain("NextClickProfile", [](PlayerProfileManager& p) { p.NextClickProfile(); });
    plain("NextClickAvatar", [](PlayerProfileManager& p) { p.NextClickAvatar(); });
    plain("SavePlayerProfile", [](PlayerProfileManager& p) { p.SavePlayerProfile(); });
    plain("NotDoneYet", [](PlayerProfileManager& p) { p.NotDoneYet(); });
    // What the player types into the name field (play scripts have no keyboard).
    engine::Operations::Register("PlayerProfileManager.TypeName", owner, 1, [self](const engine::OperationArgs& args) {
        if (self && self->_nameInputField) self->_nameInputField->Type(args.at(0));
    });
}
