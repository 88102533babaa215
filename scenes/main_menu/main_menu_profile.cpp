// The player-profile pages (name, age and gender; avatar; flag) and the main panel's player strip.
#include "engine/prefs/pref_store.h"
#include "engine/ui/input_field.h"
#include "game/core/pref_keys.h"
#include "game/menus/main_menu_manager.h"
#include "game/menus/player_profile_manager.h"
#include "scenes/main_menu/main_menu_parts.h"

namespace scenes {
namespace {

// Builds the three profile pages inside one hidden container, and the strip on the main panel that
// pictures the player. Input on the pages goes to PlayerProfileManager, which receives pointers to
// the pages, marks, texts and buttons, while the strip's objects go to MainMenuManager. List order
// carries the meaning throughout: a gender, avatar or flag number is also the position of its
// mark, and the strip's pictures follow the same content lists as the pages. BuildMainPanel calls
// BuildPlayerStrip; BuildProfilePages stands alone and has to run before the main panel's buttons
// are wired.
const engine::Color kMarkColor{0.95f, 0.8f, 0.2f, 1.0f};
const engine::Color kDefaultMarkColor{0.6f, 0.6f, 0.6f, 1.0f};

// A gender button: its first child holds the default mark, then the selected mark.
engine::GameObject& GenderButton(engine::GameObject& page, PlayerProfileManager& profile, const std::string& name,
                                 const std::string& label, int gender, float x) {
    const engine::Ref<PlayerProfileManager> manager(&profile);
    engine::GameObject* selected = nullptr;
    auto& button = MakeButtonWithChildren(page, name + "Button", label, [manager, gender] {
        if (manager) manager->SetGender(gender);
    }, {{x, -60}, {200, 80}}, [&](engine::GameObject& object) {
        // Child order matters: this holder is the button's child 0, and inside it the default mark
        // is child 0 and the selected mark child 1. The label comes after the holder.
        auto& marks = MakePanel(object, name + "Marks", {{0, 0}, {200, 80}});
        MakeMark(marks, name + "Default", kDefaultMarkColor, {{0, -46}, {160, 8}}, false);
        selected = &MakeMark(marks, name + "Selected", kMarkColor, {{0, -46}, {180, 10}}, false);
    });
    // Marks are stored in call order, so the position equals the gender number only while the
    // buttons are made in the order 0, then 1.
    profile._genderSelectors.push_back(selected);
    return button.gameObject();
}

// An age arrow: its first child is the look it has while it can still move the age.
engine::GameObject& AgeArrow(engine::GameObject& page, const std::string& name, const std::string& label, float x,
                             std::function<void()> onClick) {
    // The mark is 84 units wide on an 80-unit button, so it shows 2 units past each edge. It
    // starts visible, and being built before the label it stays child 0.
    return MakeButtonWithChildren(page, name, label, std::move(onClick), {{x, -180}, {80, 80}}, [&](engine::GameObject& object) {
               MakeMark(object, name + "Enabled", kMarkColor, {{0, 0}, {84, 84}}, true);
           })
        .gameObject();
}

// A row of picture buttons (avatars, flags); each one's first child is its selection mark.
std::vector<engine::Ref<engine::GameObject>> PictureRow(engine::GameObject& page, const std::string& prefix,
                                                         const std::vector<PictureDef>& pictures,
                                                         const std::function<void(int)>& choose) {
    std::vector<engine::Ref<engine::GameObject>> marks;
    const int perRow = 6;
    for (int i = 0; i < int(pictures.size()); ++i) {
        const std::string name = prefix + std::to_string(i + 1);
        // Six pictures fill a row from x = -500 to 500, and integer division gives the row. For i
        // = 7 the column is 1 and the row 1, so the picture lands at (-300, -50) and is named with
        // the number 8.
        const float x = float(-500 + 200 * (i % perRow));
        const float y = float(120 - 170 * (i / perRow));
        engine::GameObject* mark = nullptr;
        // `choose` is copied into the click handler because the caller's function object is a
        // temporary that is gone when the row is finished.
        auto& button = MakeButtonWithChildren(page, name, "", [choose, i] { choose(i); }, {{x, y}, {150, 130}},
                                              [&](engine::GameObject& object) {
                                                  mark = &MakeMark(object, name + "Mark", kMarkColor, {{0, -72}, {150, 10}}, false);
                                              });
        button.gameObject().GetComponent<engine::Image>()->sprite = pictures[i].picture;
        // Added after the mark, so the mark remains the first child. The button's lower edge is at
        // -65, which places the mark (-72) and then the name (-95) beneath the picture.
        MakeText(button.gameObject(), name + "Name", pictures[i].name, {{0, -95}, {190, 30}}).fontSize = 18;
        // One entry per picture in content order, so entry i is the mark of the button that calls
        // choose(i).
        marks.push_back(mark);
    }
    return marks;
}

}  // namespace

void BuildProfilePages(MenuBuild& b) {
    const MenuTexts& texts = b.content.menu.texts;
    PlayerProfileManager& profile = b.profile;
    const engine::Ref<PlayerProfileManager> manager(&profile);
    auto& container = MakeMenuPanel(b, "Profile", {0.16f, 0.12f, 0.07f, 0.95f});
    b.menu._profilePanelData._panel = &container;

    // Page 1: name, gender and age.
    auto& page = MakePanel(container, "ProfilePage");
    // This page is left active while the other two are switched off below, so the first time the
    // container is shown it opens here.
    profile._ProfilePanel = &page;
    MakeHeading(page, "ProfileTitle", texts.profileTitle);
    MakeText(page, "NamePrompt", texts.namePrompt, {{-260, 150}, {260, 50}});
    auto& field = MakePanel(page, "NameInput", {{120, 150}, {460, 60}});
    field.AddComponent<engine::Image>().color = {0.95f, 0.93f, 0.88f, 1};
    auto& input = field.AddComponent<engine::InputField>();
    input.characterLimit = kNameLimitBytes;
    // A returning player who opens the profile again finds the name they gave, so saving the
    // other pages keeps it.
    input.text = engine::Prefs().readString(PrefKeys::Name, "");
    // The text starts from input.text because the listener below is connected only afterwards and
    // so cannot bring in the stored name; from then on it copies every change.
    auto& shown = MakeText(field, "NameInputText", input.text, {{0, 0}, {440, 56}});
    const engine::Ref<engine::Text> shownRef(&shown);
    input.onValueChanged.Connect([shownRef](const std::string& typed) {
        if (shownRef) shownRef->text = typed;
    }).Release();
    profile._nameInputField = &input;

    // Male must be made before Female: each call appends a mark, and SetGender receives 0 and 1 in
    // that same order.
    profile.MaleBtn = &GenderButton(page, profile, "Male", "Male", 0, -130);
    profile.FemaleBtn = &GenderButton(page, profile, "Female", "Female", 1, 130);
    profile.DownButton = &AgeArrow(page, "AgeDownButton", "-", -130, [manager] {
        if (manager) manager->AgeDown();
    });
    // Starts at the manager's current age. The manager keeps the pointer, since the arrow handlers
    // only call AgeDown or AgeUp and do not touch the text.
    profile.AgeText = &MakeText(page, "AgeText", std::to_string(profile.currentAge), {{0, -180}, {120, 60}});
    profile.UpButton = &AgeArrow(page, "AgeUpButton", "+", 130, [manager] {
        if (manager) manager->AgeUp();
    });
    MakeButton(page, "ProfileNextButton", "Next", [manager] {
        if (!manager) return;
        // The name is taken over before the page moves on. The avatar and flag pages have no such
        // step, as their choices reach the manager at each click.
        manager->SetUserName();
        manager->NextClickProfile();
    }, {{0, -290}, {240, 70}});

    // Page 2: the avatar.
    auto& avatars = MakePanel(container, "AvatarPage");
    profile._AvatarPanel = &avatars;
    MakeHeading(avatars, "AvatarTitle", texts.avatarTitle);
    profile._avatarSelectors = PictureRow(avatars, "Avatar", b.content.menu.avatars, [manager](int i) {
        if (manager) manager->SetAvatar(i);
    });
    MakeButton(avatars, "AvatarNextButton", "Next", [manager] {
        if (manager) manager->NextClickAvatar();
    }, {{0, -290}, {240, 70}});
    avatars.SetActive(false);

    // Page 3: the flag, and the save.
    auto& country = MakePanel(container, "CountryPage");
    profile._CountryPanel = &country;
    MakeHeading(country, "CountryTitle", texts.countryTitle);
    profile._flagSelectors = PictureRow(country, "Flag", b.content.menu.flags, [manager](int i) {
        if (manager) manager->SetFlag(i);
    });
    MakeButton(country, "SaveProfileButton", "Save", [manager] {
        if (manager) manager->SavePlayerProfile();
    }, {{0, -290}, {240, 70}});
    country.SetActive(false);
}

void BuildPlayerStrip(MenuBuild& b, engine::GameObject& mainPanel) {
    auto& strip = MakePanel(mainPanel, "PlayerStrip", {{-440, 280}, {380, 130}});
    strip.AddComponent<engine::Image>().color = {0.1f, 0.08f, 0.05f, 0.7f};
    auto& avatars = MakePanel(strip, "StripAvatars", {{-130, 0}, {100, 100}});
    // The pictures lie on top of one another at the same spot and all start hidden, so the menu
    // can show the player's avatar by switching on a single entry. Entry i is the same avatar as
    // button i on the avatar page, since both loops walk the same list.
    for (size_t i = 0; i < b.content.menu.avatars.size(); ++i) {
        auto& picture = MakeImage(avatars, "StripAvatar" + std::to_string(i + 1), {{0, 0}, {100, 100}});
        picture.sprite = b.content.menu.avatars[i].picture;
        picture.gameObject().SetActive(false);
        b.menu._avatars.push_back(&picture.gameObject());
    }
    // Both texts are empty until the menu controller fills them through these pointers.
    b.menu._nameText = &MakeText(strip, "PlayerNameText", "", {{50, 25}, {240, 40}});
    b.menu._ageGenderText = &MakeText(strip, "PlayerAgeGenderText", "", {{50, -20}, {240, 36}});
    auto& flags = MakePanel(strip, "StripFlags", {{150, -20}, {50, 32}});
    // Flags work as the avatars above do: stacked, hidden, and in the order of the flag page.
    for (size_t i = 0; i < b.content.menu.flags.size(); ++i) {
        auto& flag = MakeImage(flags, "StripFlag" + std::to_string(i + 1), {{0, 0}, {50, 32}});
        flag.sprite = b.content.menu.flags[i].picture;
        flag.gameObject().SetActive(false);
        b.menu._flags.push_back(&flag.gameObject());
    }
}

}  // namespace scenes
