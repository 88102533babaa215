// The player-profile pages of the main menu: name, age and gender, then avatar, then flag, and the save that opens the main menu.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

// Put it on an object that stays active while its pages come and go (not on one of the pages):
// the save's move to the main menu is a routine on it.
class PlayerProfileManager : public engine::Component {
public:
    // Set by the first profile manager created; a destroyed one counts as absent.
    static engine::Ref<PlayerProfileManager> Instance;

    // --- scene data ---
    engine::Ref<engine::GameObject> _ProfilePanel;  // name, age and gender
    engine::Ref<engine::GameObject> _AvatarPanel;
    engine::Ref<engine::GameObject> _CountryPanel;  // the flag
    engine::Ref<engine::InputField> _nameInputField;
    // Selection marks, one per choice, indexed by the choice number. Each avatar mark's parent is
    // the avatar picture that pulses while selected.
    std::vector<engine::Ref<engine::GameObject>> _genderSelectors;
    std::vector<engine::Ref<engine::GameObject>> _flagSelectors;
    std::vector<engine::Ref<engine::GameObject>> _avatarSelectors;
    // Marks under the first child of each: the default mark (its first child), the selected mark (its second).
    engine::Ref<engine::GameObject> MaleBtn;
    engine::Ref<engine::GameObject> FemaleBtn;
    engine::Ref<engine::Text> AgeText;
    // The first child of each arrow is its enabled look.
    engine::Ref<engine::GameObject> UpButton;
    engine::Ref<engine::GameObject> DownButton;

    int currentAge = 17;
    int minAge = 17;
    int maxAge = 70;

    engine::Tween avatarTween;  // the running pulse of the selected avatar, if any

    static constexpr float kPulseScale = 1.05f;
    static constexpr float kPulseSeconds = 0.4f;           // to the peak, game time
    static constexpr double kInterstitialWait = 2.5;       // real seconds after the interstitial starts

    void AgeUp();
    void AgeDown();
    void SetGender(int gender);
    void SetFlag(int flagIndex);
    void SetAvatar(int avatarIndex);
    void SetUserName();
    void NextClickProfile();
    void NextClickAvatar();
    // Stores the profile, marks it done, refreshes the player strip and moves on to the main menu.
    void SavePlayerProfile();
    void NotDoneYet();
    // Stops the avatar pulse and sets `parent`'s scale back to 1.
    void StopAvatarTween(engine::Transform& parent);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowAge();
    void UpdateArrows();
    // Hides every mark of `marks`, shows the one at `index` (when there is one).
    static void Select(const std::vector<engine::Ref<engine::GameObject>>& marks, int index);
    static void ShowGenderMarks(const engine::Ref<engine::GameObject>& button, bool selected);
    void PulseAvatar(int index);
    static engine::Routine GoToPanel(engine::Ref<PlayerProfileManager> self, engine::Ref<engine::GameObject> p);
    void RegisterOperations();

    engine::Ref<engine::GameObject> pulsing_;  // the avatar picture avatarTween scales
    bool ownsLink_ = false;  // derived: the main menu shows the profile page through MenuLinks
};
