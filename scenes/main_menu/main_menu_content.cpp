// Reads the main menu's own content file and gathers it with the trucks and the menu settings.
#include "scenes/main_menu/main_menu_content.h"

#include "engine/application.h"
#include "engine/content/content_reader.h"
#include "engine/log.h"
#include "game/core/pref_keys.h"

namespace scenes {
namespace {

// Turns the menu's JSON into a MainMenuDef and bundles it with the truck catalogue and the menu
// settings. Read calls one helper per section, and each helper checks counts and ranges as it
// goes, reporting a bad entry through Fail on the value concerned. The file and text loaders both
// pass Read to the content reader, which gives back an empty optional and an error text on
// failure. LoadMenuContent joins the three files, and the start-up check runs that whole load once
// to decide whether the game may go on.
constexpr engine::StringRule kNonEmpty{.allowEmpty = false};

std::vector<std::string> Titles(const engine::ContentObject& root, const char* key, int most) {
    const engine::ContentArray list = root.Array(key);
    // Both ends count as valid: with `most` at 10, lists of 1 and 10 pass while 0 and 11 fail. The
    // code after a Fail relies on it not returning.
    if (list.empty() || int(list.size()) > most) list.Fail("expected 1 to " + std::to_string(most) + " entries, got " + std::to_string(list.size()));
    std::vector<std::string> titles;
    for (const engine::ContentValue& title : list) titles.push_back(title.String(kNonEmpty));
    return titles;
}

// `nameKey` lets one reader serve two lists: avatars keep their label under "name", flags under
// "country".
std::vector<PictureDef> Pictures(const engine::ContentObject& root, const char* key, const char* nameKey, int most) {
    const engine::ContentArray list = root.Array(key);
    if (list.empty() || int(list.size()) > most) list.Fail("expected 1 to " + std::to_string(most) + " entries, got " + std::to_string(list.size()));
    std::vector<PictureDef> pictures;
    for (const engine::ContentValue& entry : list) {
        const engine::ContentObject object = entry.Object();
        pictures.push_back({object.String(nameKey, kNonEmpty), object.String("picture", kNonEmpty)});
    }
    return pictures;
}

MenuTexts Texts(const engine::ContentObject& root) {
    const engine::ContentObject t = root.Object("texts");
    MenuTexts texts;
    // Each JSON key is paired with the address of the string it fills, so a new text needs a
    // member and a row here. The pointers refer to the local `texts` and must be used before it is
    // returned.
    const std::pair<const char*, std::string*> fields[] = {
        {"title", &texts.title}, {"tagline", &texts.tagline}, {"profileTitle", &texts.profileTitle},
        {"namePrompt", &texts.namePrompt}, {"avatarTitle", &texts.avatarTitle}, {"countryTitle", &texts.countryTitle},
        {"garageTitle", &texts.garageTitle}, {"modeTitle", &texts.modeTitle}, {"animalMode", &texts.animalMode},
        {"cargoMode", &texts.cargoMode}, {"levelsTitle", &texts.levelsTitle}, {"weatherTitle", &texts.weatherTitle},
        {"settingsTitle", &texts.settingsTitle}, {"exitQuestion", &texts.exitQuestion}, {"thanks", &texts.thanks},
        {"shopTitle", &texts.shopTitle}, {"dailyRewardTitle", &texts.dailyRewardTitle},
        {"removeAdOffer", &texts.removeAdOffer}, {"noInternet", &texts.noInternet}, {"noAd", &texts.noAd},
        {"rateUsQuestion", &texts.rateUsQuestion},
    };
    for (const auto& [key, out] : fields) *out = t.String(key, kNonEmpty);
    const engine::ContentArray weathers = t.Array("weathers");
    // The names are matched by position, so the count must be exact; a shorter list would make the
    // loop below read past its end.
    if (weathers.size() != texts.weathers.size()) weathers.Fail("expected the names of the 3 weathers, got " + std::to_string(weathers.size()));
    for (size_t i = 0; i < texts.weathers.size(); ++i) texts.weathers[i] = weathers[i].String(kNonEmpty);
    return texts;
}

// Order matters in this list, because the first entry is checked against a fixed id and kind once
// all the items are read.
std::vector<ShopItemDef> Shop(const engine::ContentObject& root) {
    static constexpr engine::ContentChoice<ShopItemKind> kKinds[] = {
        {"permanent", ShopItemKind::Permanent}, {"consumable", ShopItemKind::Consumable}, {"free", ShopItemKind::Free}};
    const engine::ContentArray list = root.Array("shop");
    if (list.empty() || int(list.size()) > kMaxShopItems)
        list.Fail("expected 1 to " + std::to_string(kMaxShopItems) + " items, got " + std::to_string(list.size()));
    std::vector<ShopItemDef> items;
    for (const engine::ContentValue& entry : list) {
        const engine::ContentObject object = entry.Object();
        ShopItemDef item;
        item.id = object.String("id", kNonEmpty);
        // The current item is not in `items` yet, so it is compared only with those before it, and
        // the error lands on the later of two equal ids.
        for (const ShopItemDef& earlier : items)
            if (earlier.id == item.id) object.Field("id").Fail("\"" + item.id + "\" is the id of an earlier item too");
        item.title = object.String("title", kNonEmpty);
        item.kind = object.Choice("kind", kKinds);
        // A free item unlocks on a click; any other costs at least one ad.
        item.ads = item.kind == ShopItemKind::Free ? object.Int("ads", {.min = 0, .max = 0}) : object.Int("ads", {.min = 1, .max = 20});
        // A consumable must give a reset time from 1 to 3600 seconds. On other kinds the key is an
        // error, not ignored, so a misplaced setting is noticed.
        if (item.kind == ShopItemKind::Consumable)
            item.resetSeconds = object.Seconds("resetSeconds", {.min = 1, .max = 3600});
        else if (object.Has("resetSeconds"))
            object.Field("resetSeconds").Fail("only a consumable item resets");
        items.push_back(std::move(item));
    }
    // The main menu and the profile ask for the remove-ads item by its id; the shop knows it as item 0.
    if (items[0].id != PrefKeys::RemoveAdItemId || items[0].kind != ShopItemKind::Permanent)
        list[0].Fail("item 0 is the permanent remove-ads item, id \"RemoveAd\"");
    return items;
}

// Sections are read in a fixed order, so when several are wrong the error names the earliest one
// here, whatever their order in the file.
MainMenuDef Read(const engine::ContentObject& root) {
    MainMenuDef def;
    def.texts = Texts(root);
    def.animalLevels = Titles(root, "animalLevels", kMaxLevelsPerMode);
    def.cargoLevels = Titles(root, "cargoLevels", kMaxLevelsPerMode);
    def.avatars = Pictures(root, "avatars", "name", kMaxAvatars);
    def.flags = Pictures(root, "flags", "country", kMaxFlags);
    def.shop = Shop(root);
    const engine::ContentArray gifts = root.Array("dailyReward");
    // Slot i of the list becomes slot i of the fixed array, so a list of 6 or 8 gifts is refused
    // instead of being padded or cut.
    if (gifts.size() != def.dailyReward.size()) gifts.Fail("expected the 7 day slots, got " + std::to_string(gifts.size()));
    for (size_t i = 0; i < def.dailyReward.size(); ++i) {
        const engine::ContentObject gift = gifts[i].Object();
        def.dailyReward[i] = {gift.Int("coins", {.min = 1, .max = 1'000'000}), gift.String("picture", kNonEmpty)};
    }
    return def;
}

}  // namespace

std::optional<MainMenuDef> LoadMainMenu(const std::filesystem::path& file, std::string& error) {
    return engine::ReadContentFile<MainMenuDef>(file, error, Read);
}

// Shares Read with the file loader, so text held in memory meets the same rules as the real file.
std::optional<MainMenuDef> ReadMainMenu(const std::string& text, const std::string& label, std::string& error) {
    return engine::ReadContentText<MainMenuDef>(text, label, error, Read);
}

// Stops at the first file that fails, leaving its message in `error`; a fault in trucks.json stays
// unreported until main_menu.json loads. A result is returned only when all three succeed.
std::optional<MenuContent> LoadMenuContent(const std::filesystem::path& contentRoot, std::string& error) {
    const std::filesystem::path folder = contentRoot / "content";
    auto menu = LoadMainMenu(folder / "main_menu.json", error);
    if (!menu) return std::nullopt;
    auto trucks = LoadTruckCatalog(folder / "trucks.json", error);
    if (!trucks) return std::nullopt;
    auto settings = LoadMenuSettings(folder / "menu_settings.json", error);
    if (!settings) return std::nullopt;
    return MenuContent{std::move(*menu), std::move(*trucks), std::move(*settings)};
}

// The loaded content is dropped, as only success matters here. On failure the error is logged
// before Quit asks for exit code 1, and false tells the caller not to carry on.
bool CheckMenuContentAtStartUp() {
    std::string error;
    if (LoadMenuContent(engine::Application::contentPath, error)) return true;
    engine::Debug::LogError(error);
    engine::Application::Quit(1);
    return false;
}

}  // namespace scenes
