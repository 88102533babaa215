// The one reader of JSON content and simulation files: typed fields with ranges, and errors naming the file and the field path.
#pragma once

// A loader hands a function to ReadContentFile (or ReadContentText) and reads its definition
// struct out of the top-level object, field by field:
//
//     std::optional<TruckDef> LoadTruck(const std::filesystem::path& file, std::string& error) {
//         return engine::ReadContentFile<TruckDef>(file, error, [](const engine::ContentObject& root) {
//             TruckDef def;
//             def.name = root.String("name");
//             def.wheels = root.Int("wheels", {.min = 2, .max = 8});
//             root.OptionalSeconds("boostSeconds", def.boostSeconds);  // absent: the default stays
//             for (const engine::ContentValue& stop : root.Array("stops")) def.stops.push_back(stop.String());
//             return def;
//         });
//     }
//
// The first bad field ends the read: the loader gets nothing and `error` holds one line
// "content/trucks.json: stops[2]: expected a string". A number too large for a double (1e400)
// anywhere in the file, even under a key nobody reads, is refused the same way by its path.
// Values are views into the parsed document: use them only inside the read function.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Bounds of a whole-number field, both included. An int field is kept within an int's bounds
// whatever the range says.
struct IntRange {
    int64_t min = std::numeric_limits<int64_t>::min();
    int64_t max = std::numeric_limits<int64_t>::max();
};

// Bounds of a number field, both included. Numbers are always finite.
struct NumberRange {
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
};

// The longest duration a content or simulation file may give: one day, in seconds. A longer wait
// would mean an ad that never loads or never ends.
inline constexpr double kMaxContentSeconds = 24.0 * 60.0 * 60.0;

// Bounds of a duration in seconds: finite, never negative, at most a day unless said otherwise.
struct SecondsRange {
    double min = 0.0;
    double max = kMaxContentSeconds;
};

struct StringRule {
    bool allowEmpty = true;
};

// A name the file may give, and what it stands for: {"Top", AdPosition::Top}.
template <class E>
using ContentChoice = std::pair<const char*, E>;

class ContentObject;
class ContentArray;

// One value of the document at a field path ("admob.banner[2].size"; empty at the top).
// Every typed read checks the kind and range and throws the content error otherwise, which the
// ReadContent* call turns into the error line.
class ContentValue {
public:
    const std::string& path() const { return path_; }
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;

    bool Bool() const;
    int Int(IntRange range = {}) const;
    int64_t Int64(IntRange range = {}) const;
    double Number(NumberRange range = {}) const;
    double Seconds(SecondsRange range = {}) const;
    std::string String(StringRule rule = {}) const;
    ContentObject Object() const;
    ContentArray Array() const;
    // One of the names in `choices`; any other text is refused with the list of names.
    template <class E, size_t N>
    E Choice(const ContentChoice<E> (&choices)[N]) const;

    // Ends the read with "<file>: <this path>: <why>", for checks a loader makes itself.
    [[noreturn]] void Fail(std::string_view why) const;

private:
    friend struct ContentAccess;
    ContentValue(const nlohmann::json& node, std::string path) : node_(&node), path_(std::move(path)) {}
    [[noreturn]] void FailChoice(const std::vector<std::string_view>& names) const;

    const nlohmann::json* node_;
    std::string path_;
};

// An object of the document. Required fields (Bool, Int, ...) end the read when missing; the
// Optional* reads leave `out` as it is when the key is absent or null, and return whether it was
// there. A present value is checked the same way in both.
class ContentObject {
public:
    const std::string& path() const { return path_; }
    // The key is present and not null.
    bool Has(std::string_view key) const;
    ContentValue Field(std::string_view key) const;  // missing: "<path>.<key>: is missing"
    std::optional<ContentValue> OptionalField(std::string_view key) const;
    // Every member, keys in sorted order (the document keeps no other).
    std::vector<std::pair<std::string, ContentValue>> Members() const;

    bool Bool(std::string_view key) const { return Field(key).Bool(); }
    int Int(std::string_view key, IntRange range = {}) const { return Field(key).Int(range); }
    double Number(std::string_view key, NumberRange range = {}) const { return Field(key).Number(range); }
    double Seconds(std::string_view key, SecondsRange range = {}) const { return Field(key).Seconds(range); }
    std::string String(std::string_view key, StringRule rule = {}) const { return Field(key).String(rule); }
    ContentObject Object(std::string_view key) const;
    ContentArray Array(std::string_view key) const;
    template <class E, size_t N>
    E Choice(std::string_view key, const ContentChoice<E> (&choices)[N]) const {
        return Field(key).Choice(choices);
    }

    bool OptionalBool(std::string_view key, bool& out) const;
    bool OptionalInt(std::string_view key, int& out, IntRange range = {}) const;
    bool OptionalInt64(std::string_view key, int64_t& out, IntRange range = {}) const;
    bool OptionalNumber(std::string_view key, double& out, NumberRange range = {}) const;
    bool OptionalSeconds(std::string_view key, double& out, SecondsRange range = {}) const;
    bool OptionalString(std::string_view key, std::string& out, StringRule rule = {}) const;
    template <class E, size_t N>
    bool OptionalChoice(std::string_view key, E& out, const ContentChoice<E> (&choices)[N]) const {
        auto value = OptionalField(key);
        if (value) out = value->Choice(choices);
        return value.has_value();
    }
    std::optional<ContentObject> OptionalObject(std::string_view key) const;
    std::optional<ContentArray> OptionalArray(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view why) const;

private:
    friend struct ContentAccess;
    ContentObject(const nlohmann::json& node, std::string path) : node_(&node), path_(std::move(path)) {}
    std::string Join(std::string_view key) const;

    const nlohmann::json* node_;
    std::string path_;
};

// An array of the document; its elements are at "<path>[i]".
class ContentArray {
public:
    const std::string& path() const { return path_; }
    size_t size() const;
    bool empty() const { return size() == 0; }
    ContentValue operator[](size_t index) const;

    class Iterator {
    public:
        ContentValue operator*() const { return (*array_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        friend class ContentArray;
        Iterator(const ContentArray* array, size_t index) : array_(array), index_(index) {}
        const ContentArray* array_;
        size_t index_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

    [[noreturn]] void Fail(std::string_view why) const;

private:
    friend struct ContentAccess;
    ContentArray(const nlohmann::json& node, std::string path) : node_(&node), path_(std::move(path)) {}

    const nlohmann::json* node_;
    std::string path_;
};

// Parses `text`, named `label` in errors (usually the file's path), and hands its top-level
// object to `read`. True when the read finished; false with `error` set to one line
// "<label>: <field path>: <what is wrong>" (or "<label>: not valid JSON (...)"). Never throws
// for anything in the text.
bool ReadContent(std::string_view text, const std::string& label, const std::function<void(const ContentObject&)>& read,
                 std::string& error);
// The same for a file; one that cannot be read gives "<file>: cannot be read".
bool ReadContentFile(const std::filesystem::path& file, const std::function<void(const ContentObject&)>& read,
                     std::string& error);

// The same, returning the definition struct that `read` builds, or nothing on an error.
template <class Def, class Read>
std::optional<Def> ReadContentText(std::string_view text, const std::string& label, std::string& error, Read&& read) {
    std::optional<Def> def;
    if (!ReadContent(text, label, [&](const ContentObject& root) { def.emplace(read(root)); }, error)) return std::nullopt;
    return def;
}
template <class Def, class Read>
std::optional<Def> ReadContentFile(const std::filesystem::path& file, std::string& error, Read&& read) {
    std::optional<Def> def;
    if (!ReadContentFile(file, [&](const ContentObject& root) { def.emplace(read(root)); }, error)) return std::nullopt;
    return def;
}

template <class E, size_t N>
E ContentValue::Choice(const ContentChoice<E> (&choices)[N]) const {
    const std::string text = String();
    for (const auto& [name, value] : choices)
        if (text == name) return value;
    std::vector<std::string_view> names;
    for (const auto& choice : choices) names.push_back(choice.first);
    FailChoice(names);
}

}  // namespace engine
