// The player profile: first-start defaults, the age limits, choices and the avatar pulse, pages, names as typed, saving and damaged stored values.
#include "game/menus/player_profile_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/operations.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/toast.h"
#include "tests/support/engine_fixture.h"

using engine::GameObject;
using engine::Prefs;

namespace {

// The three profile pages as the menu scene wires them: 2 genders, 3 avatars, 4 flags.
struct ProfilePages {
    // Null until Build has run, as is host; both point to objects created through the engine,
    // which this struct does not delete.
    PlayerProfileManager* profile = nullptr;
    GameObject* host = nullptr;
    std::vector<GameObject*> avatarPictures;

    // Creates the children hidden and in list order, so a later GetChild(i) matches position i of
    // the list.
    static GameObject& Marked(const std::string& name, GameObject& parent, const std::vector<std::string>& children) {
        auto& object = GameObject::Create(name, &parent.transform());
        for (const auto& child : children) GameObject::Create(child, &object.transform()).SetActive(false);
        return object;
    }

    void Build() {
        host = &GameObject::Create("PlayerProfile");
        // Kept inactive while the fields are filled, so the manager does not start on half-wired
        // pages; the last line of Build switches it on.
        host->SetActive(false);
        profile = &host->AddComponent<PlayerProfileManager>();
        auto& p = *profile;
        p._ProfilePanel = &GameObject::Create("ProfilePanel", &host->transform());
        p._AvatarPanel = &GameObject::Create("AvatarPanel", &host->transform());
        p._CountryPanel = &GameObject::Create("CountryPanel", &host->transform());
        p._AvatarPanel->SetActive(false);
        p._CountryPanel->SetActive(false);
        p._nameInputField = &GameObject::Create("NameField", &p._ProfilePanel->transform()).AddComponent<engine::InputField>();
        // The limit works on UTF-8 bytes rather than characters, as the name test shows.
        p._nameInputField->characterLimit = 24;
        for (int g = 0; g < 2; ++g) {
            auto& mark = GameObject::Create("GenderMark" + std::to_string(g), &p._ProfilePanel->transform());
            mark.SetActive(false);
            // The position in this list is the gender value itself: 0 for the first mark, 1 for
            // the second. Avatars and flags are indexed the same way.
            p._genderSelectors.push_back(&mark);
        }
        for (const char* name : {"MaleBtn", "FemaleBtn"}) {
            auto& button = GameObject::Create(name, &p._ProfilePanel->transform());
            // Adds one level between button and marks, which is why GenderMark goes through
            // GetChild(0) before it picks child 0 or 1.
            Marked("Marks", button, {"Default", "Selected"});
            (std::string(name) == "MaleBtn" ? p.MaleBtn : p.FemaleBtn) = &button;
        }
        p.AgeText = &GameObject::Create("AgeText", &p._ProfilePanel->transform()).AddComponent<engine::Text>();
        // The single child carries the arrow's look, so ArrowLook reads child 0.
        p.UpButton = &Marked("UpButton", *p._ProfilePanel, {"Enabled"});
        p.DownButton = &Marked("DownButton", *p._ProfilePanel, {"Enabled"});
        for (int a = 0; a < 3; ++a) {
            auto& picture = GameObject::Create("Avatar" + std::to_string(a), &p._AvatarPanel->transform());
            auto& mark = GameObject::Create("Selected", &picture.transform());
            mark.SetActive(false);
            // The manager is given the mark, not the picture, yet the pulse is seen on the
            // picture, the mark's parent. The picture is therefore kept separately for the tests.
            p._avatarSelectors.push_back(&mark);
            avatarPictures.push_back(&picture);
        }
        for (int f = 0; f < 4; ++f) {
            auto& mark = GameObject::Create("FlagMark" + std::to_string(f), &p._CountryPanel->transform());
            mark.SetActive(false);
            p._flagSelectors.push_back(&mark);
        }
        host->SetActive(true);
    }
    // An unset reference counts as not shown instead of being dereferenced.
    bool Shown(const engine::Ref<GameObject>& o) const { return o && o->activeSelf(); }
    bool ArrowLook(const engine::Ref<GameObject>& arrow) const { return arrow->transform().GetChild(0).gameObject().activeSelf(); }
    GameObject& GenderMark(const engine::Ref<GameObject>& button, int which) const {
        return button->transform().GetChild(0).GetChild(which).gameObject();
    }
    // Returns the first avatar whose mark is on, or -1 when none is. It stops at the first hit, so
    // it would not reveal a second mark.
    int ShownAvatar() const {
        for (size_t i = 0; i < profile->_avatarSelectors.size(); ++i)
            if (profile->_avatarSelectors[i]->activeSelf()) return int(i);
        return -1;
    }
};

class ProfileTest : public testsupport::EngineTest {
protected:
    ProfileTest() { engine::Debug::SetEchoToStderr(false); }
    // Kept out of the constructor so that a test can write stored values first; the step then lets
    // the manager run its first frame.
    void Open() {
        ui.Build();
        eng.Step();
    }
    ProfilePages ui;
    engine::LogCapture log;
};

TEST_F(ProfileTest, AFirstStartStoresTheDefaultsOnceAndPulsesAvatarZero) {
    Open();
    EXPECT_EQ(PlayerProfileManager::Instance.get(), ui.profile);
    // The fallback of -1 tells a stored value from a missing key, which matters most for the zeros
    // below.
    EXPECT_EQ(Prefs().readInt("UserAge", -1), 17);
    EXPECT_EQ(Prefs().readInt("Gender", -1), 0);
    EXPECT_EQ(Prefs().readInt("Avatar", -1), 0);
    EXPECT_EQ(Prefs().readInt("Flag", -1), 0);
    // These keys mark that a default has been written; the flag has no such key in this list.
    for (const char* key : {"SetAge1stTime", "SetGender1stTime", "Avatar1stTime"}) EXPECT_EQ(Prefs().readInt(key), 1) << key;
    EXPECT_EQ(ui.profile->AgeText->text, "17");
    EXPECT_FALSE(ui.ArrowLook(ui.profile->DownButton));
    EXPECT_TRUE(ui.ArrowLook(ui.profile->UpButton));
    EXPECT_TRUE(ui.GenderMark(ui.profile->MaleBtn, 0).activeSelf());
    EXPECT_EQ(ui.ShownAvatar(), 0);
    EXPECT_TRUE(ui.profile->_flagSelectors[0]->activeSelf());
    EXPECT_TRUE(engine::Tweens::IsTweening(*ui.avatarPictures[0]));
    EXPECT_FALSE(engine::Tweens::IsTweening(*ui.avatarPictures[1]));
    // The defaults alone do not count as a finished profile; this key becomes 1 on
    // SavePlayerProfile.
    EXPECT_EQ(Prefs().readInt("PlayerProfile"), 0);
}

TEST_F(ProfileTest, TheAgeStaysWithinSeventeenAndSeventy) {
    Open();
    // Already at the lower limit, so the press must leave 17 in place.
    ui.profile->AgeDown();
    EXPECT_EQ(ui.profile->currentAge, 17);
    // From 17 the limit of 70 is reached at press 53, and the remaining seven must change nothing.
    for (int i = 0; i < 60; ++i) ui.profile->AgeUp();
    EXPECT_EQ(ui.profile->currentAge, 70);
    EXPECT_EQ(Prefs().readInt("UserAge"), 70);
    EXPECT_EQ(ui.profile->AgeText->text, "70");
    EXPECT_FALSE(ui.ArrowLook(ui.profile->UpButton));
    EXPECT_TRUE(ui.ArrowLook(ui.profile->DownButton));
    ui.profile->AgeDown();
    // One step back from the limit is stored at once and lights the up arrow again.
    EXPECT_EQ(Prefs().readInt("UserAge"), 69);
    EXPECT_TRUE(ui.ArrowLook(ui.profile->UpButton));
}

TEST_F(ProfileTest, AReturningPlayerSeesTheStoredAgeGenderAvatarAndFlag) {
    // With the first-start keys at 1, opening must keep the stored values instead of writing the
    // defaults over them.
    Prefs().writeInt("SetAge1stTime", 1);
    Prefs().writeInt("UserAge", 33);
    Prefs().writeInt("SetGender1stTime", 1);
    Prefs().writeInt("Gender", 1);
    Prefs().writeInt("Avatar1stTime", 1);
    Prefs().writeInt("Avatar", 2);
    Prefs().writeInt("Flag", 3);
    Open();
    EXPECT_EQ(ui.profile->AgeText->text, "33");
    EXPECT_TRUE(log.contains("Gender:1"));
    EXPECT_TRUE(ui.GenderMark(ui.profile->FemaleBtn, 1).activeSelf());
    EXPECT_FALSE(ui.GenderMark(ui.profile->MaleBtn, 1).activeSelf());
    EXPECT_EQ(ui.ShownAvatar(), 2);
    EXPECT_TRUE(ui.profile->_flagSelectors[3]->activeSelf());
    EXPECT_TRUE(engine::Tweens::IsTweening(*ui.avatarPictures[2]));
    // Showing the stored avatar at start must not replace it with 0.
    EXPECT_EQ(Prefs().readInt("Avatar"), 2);
}

TEST_F(ProfileTest, AChoiceShowsOnlyItsMarkAndIsStored) {
    Open();
    ui.profile->SetFlag(2);
    // The second choice has to clear the mark of the first; a single call would not show that.
    ui.profile->SetFlag(1);
    ui.profile->SetGender(1);
    for (int f = 0; f < 4; ++f) EXPECT_EQ(ui.profile->_flagSelectors[f]->activeSelf(), f == 1) << f;
    EXPECT_EQ(Prefs().readInt("Flag"), 1);
    EXPECT_EQ(Prefs().readInt("Gender"), 1);
    EXPECT_TRUE(ui.profile->_genderSelectors[1]->activeSelf());
    EXPECT_FALSE(ui.profile->_genderSelectors[0]->activeSelf());
}

TEST_F(ProfileTest, TheSelectedAvatarPulsesToOnePointZeroFiveAndBackAndTheLastOneReturnsToItsSize) {
    Open();
    // Lets avatar 0 grow for half of its 0.4 s rise, so the return to 1.0 below is a real change.
    eng.RunFor(0.2);
    ui.profile->SetAvatar(1);
    EXPECT_EQ(Prefs().readInt("Avatar"), 1);
    EXPECT_EQ(ui.ShownAvatar(), 1);
    // Checked without a step in between: choosing another avatar stops the old pulse and resets
    // its size within the same call.
    EXPECT_FLOAT_EQ(ui.avatarPictures[0]->transform().localScale().x, 1.0f);
    EXPECT_FALSE(engine::Tweens::IsTweening(*ui.avatarPictures[0]));
    // One leg takes 0.4 s: the peak comes at 0.4 s, the base at 0.8 s and the peak again at 1.2 s.
    eng.RunFor(0.4);
    EXPECT_NEAR(ui.avatarPictures[1]->transform().localScale().x, 1.05f, 1e-3);
    eng.RunFor(0.4);
    EXPECT_NEAR(ui.avatarPictures[1]->transform().localScale().x, 1.0f, 1e-3);
    eng.RunFor(0.4);
    EXPECT_NEAR(ui.avatarPictures[1]->transform().localScale().x, 1.05f, 1e-3);  // for ever
    // Stopped at the peak, so a tween that merely froze would leave 1.05 instead of 1.0.
    ui.profile->StopAvatarTween(ui.avatarPictures[1]->transform());
    EXPECT_FALSE(engine::Tweens::IsTweening(*ui.avatarPictures[1]));
    EXPECT_FLOAT_EQ(ui.avatarPictures[1]->transform().localScale().x, 1.0f);
}

TEST_F(ProfileTest, ThePagesFollowInTheirFixedOrder) {
    Open();
    // The handlers are called directly, each hiding its own page and showing the next.
    ui.profile->NextClickProfile();
    EXPECT_FALSE(ui.profile->_ProfilePanel->activeSelf());
    EXPECT_TRUE(ui.profile->_AvatarPanel->activeSelf());
    ui.profile->NextClickAvatar();
    EXPECT_FALSE(ui.profile->_AvatarPanel->activeSelf());
    EXPECT_TRUE(ui.profile->_CountryPanel->activeSelf());
}

TEST_F(ProfileTest, ANameIsStoredAsTypedUpToTheFieldsLimit) {
    // Each row is the typed text and the text expected in the store. The quoted row is 23 bytes
    // and fits under the limit of 24. In the last row 12 characters of 3 bytes make 36, of which 8
    // whole characters remain.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"Jo", "Jo"},
        {"Zoë Ørsted 🚜", "Zoë Ørsted 🚜"},
        {"\"; DROP TABLE prefs; --", "\"; DROP TABLE prefs; --"},
        {"农场主人农场主人农场主人", "农场主人农场主人"},  // 36 bytes, cut whole at 24
    };
    Open();
    for (const auto& [typed, stored] : cases) {
        // Types through the scripted operation, so the field applies its limit before SetUserName
        // reads it. An empty result means that the call was accepted.
        EXPECT_EQ(engine::Operations::Call("PlayerProfileManager.TypeName", {typed}), "");
        ui.profile->SetUserName();
        ui.profile->SavePlayerProfile();
        // The fallback "?" tells an empty name that was stored from a name that was never written.
        EXPECT_EQ(Prefs().readString("UserName", "?"), stored) << typed;
        EXPECT_EQ(Prefs().readString("Name", "?"), stored) << typed;
        EXPECT_EQ(Prefs().readInt("PlayerProfile"), 1);
    }
}

TEST_F(ProfileTest, SavingLeavesTheCountryPageAndNotDoneYetSaysWhy) {
    Open();
    ui.profile->NextClickProfile();
    ui.profile->NextClickAvatar();
    // Works without a typed name or any further choice, as the defaults are already in place.
    ui.profile->SavePlayerProfile();
    EXPECT_FALSE(ui.profile->_CountryPanel->activeSelf());
    ui.profile->NotDoneYet();
    EXPECT_EQ(engine::Toast::currentText(), "Please fill all information.");
}

TEST_F(ProfileTest, ChoicesOutsideThePagesAreRefusedWithALine) {
    Open();
    // Index 9 lies past the 2 genders, 3 avatars and 4 flags. The operation still returns an empty
    // string, because the refusal is reported in the log and not to the caller.
    for (const char* op : {"SetFlag", "SetAvatar", "SetGender"})
        EXPECT_EQ(engine::Operations::Call(std::string("PlayerProfileManager.") + op, {"9"}), "") << op;
    EXPECT_EQ(log.count("PlayerProfileManager: no "), 3);
    // A refused choice must leave both the stored value and the visible mark as they were.
    EXPECT_EQ(Prefs().readInt("Flag"), 0);
    EXPECT_EQ(Prefs().readInt("Avatar"), 0);
    EXPECT_EQ(Prefs().readInt("Gender"), 0);
    EXPECT_EQ(ui.ShownAvatar(), 0);
}

// Starts an engine for each table row instead of one for the whole test, so no row sees values
// stored by another.
class ProfileStored : public testsupport::EngineRunsTest {};

TEST_F(ProfileStored, DamagedStoredValuesShowTheDefaultsWithOneLineEach) {
    struct Case {
        const char* label;
        // Captureless lambdas convert to this plain function pointer; each one damages a single
        // value.
        void (*store)();
        int age, avatar, flag;
        bool female;
        const char* line;
    };
    // Bad avatars, flags and genders fall back to 0, but ages move to the nearer limit: 200
    // becomes 70 and -5 becomes 17. Avatar 3 is the first index past the three pictures.
    const Case cases[] = {
        {"avatar past the list", [] { Prefs().writeInt("Avatar", 3); }, 30, 0, 2, false, "\"Avatar\" holds 3"},
        {"negative flag", [] { Prefs().writeInt("Flag", -1); }, 30, 1, 0, false, "\"Flag\" holds -1"},
        {"flag as a string", [] { Prefs().writeString("Flag", "2"); }, 30, 1, 0, false, "Saved value \"Flag\" holds"},
        {"age above the limit", [] { Prefs().writeInt("UserAge", 200); }, 70, 1, 2, false, "\"UserAge\" holds 200"},
        {"age below the limit", [] { Prefs().writeInt("UserAge", -5); }, 17, 1, 2, false, "\"UserAge\" holds -5"},
        {"gender 5", [] { Prefs().writeInt("Gender", 5); }, 30, 1, 2, false, "\"Gender\" holds 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        engine::Engine& e = StartEngine();
        engine::Debug::SetEchoToStderr(false);
        engine::LogCapture log;
        // Without these keys the start would write its defaults over the values under test.
        for (const char* key : {"SetAge1stTime", "SetGender1stTime", "Avatar1stTime"}) Prefs().writeInt(key, 1);
        Prefs().writeInt("UserAge", 30);
        Prefs().writeInt("Gender", 0);
        Prefs().writeInt("Avatar", 1);
        Prefs().writeInt("Flag", 2);
        // Runs after the sound values are written, so exactly one of them is replaced, and before
        // Build, so the manager reads the damage at its start.
        c.store();
        ProfilePages ui;
        ui.Build();
        e.RunFrames(2);
        EXPECT_EQ(ui.profile->currentAge, c.age);
        EXPECT_EQ(ui.ShownAvatar(), c.avatar);
        EXPECT_TRUE(ui.profile->_flagSelectors[c.flag]->activeSelf());
        EXPECT_EQ(ui.GenderMark(ui.profile->FemaleBtn, 1).activeSelf(), c.female);
        // Exactly one warning: the other values must load silently, and the damaged one must not
        // be reported again on the second frame.
        EXPECT_EQ(log.countLevel(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.contains(c.line));
        // The arrows still work from the shown age.
        ui.profile->AgeDown();
        // The step counts from the corrected age, so 70 gives 69 and 30 gives 29, while 17 stays
        // at the lower limit.
        EXPECT_EQ(ui.profile->currentAge, c.age - 1 < 17 ? 17 : c.age - 1);
    }
}

}  // namespace
