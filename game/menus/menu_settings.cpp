// Reads the main menu's addresses from content, refusing any the engine would not open.
#include "game/menus/menu_settings.h"

#include "engine/content/content_reader.h"

namespace {

// Returns the address unchanged once it has passed every test; a failed test is reported against
// the field it came from.
std::string Address(const engine::ContentObject& root, const char* key) {
    const engine::ContentValue value = root.Field(key);
    const std::string url = value.String({.allowEmpty = false});
    // Read as unsigned so that bytes above 0x7f, as in UTF-8 text, do not turn negative and count
    // as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) value.Fail("an address holds no spaces or control characters");
    for (const char* scheme : {"http://", "https://", "market://"})
        if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) return url;
    value.Fail("expected an http, https or market address");
}

MenuSettingsDef Read(const engine::ContentObject& root) {
    MenuSettingsDef def;
    def.storePageUrl = Address(root, "storePageUrl");
    def.rateUsLink = Address(root, "rateUsLink");
    return def;
}

}  // namespace

// Both loaders hand over the same Read, so a file and a text in memory obey the same rules.
std::optional<MenuSettingsDef> LoadMenuSettings(const std::filesystem::path& file, std::string& error) {
    return engine::ReadContentFile<MenuSettingsDef>(file, error, Read);
}

std::optional<MenuSettingsDef> ReadMenuSettings(const std::string& text, const std::string& label, std::string& error) {
    return engine::ReadContentText<MenuSettingsDef>(text, label, error, Read);
}
