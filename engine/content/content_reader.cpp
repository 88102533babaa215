// The content reader: parses with a path-tracking builder, then checks each field as the loader reads it.
#include "engine/content/content_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// Thrown by a failed read; ReadContent turns it into the error line.
struct ContentError {
    // Empty when the error concerns the whole document; Error() then leaves the path out.
    std::string path;
    std::string why;
};

// Default stream formatting keeps six significant digits: 0.5 reads "0.5", where std::to_string
// would give "0.500000", and 1234567 reads "1.23457e+06".
std::string NumberText(double number) {
    std::ostringstream out;
    out << number;
    return out.str();
}

// Builds the document like nlohmann's own parser, but knows the field path of the value being
// read, so a number that overflows a double is reported by where it stands.
class PathTrackingBuilder {
public:
    json root;
    // Once this is set the parse has stopped and `root` may be half built, so check it before
    // using `root`.
    std::optional<ContentError> error;

    bool null() { return Place(json(nullptr)); }
    bool boolean(bool value) { return Place(json(value)); }
    bool number_integer(json::number_integer_t value) { return Place(json(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Place(json(value)); }
    bool number_float(json::number_float_t value, const json::string_t&) {
        // Infinity is refused before it enters the tree; the false that Refuse returns makes the
        // parser stop.
        if (!std::isfinite(value)) return Refuse(NumberText(value));
        return Place(json(value));
    }
    bool string(json::string_t& value) { return Place(json(std::move(value))); }
    bool binary(json::binary_t& value) { return Place(json(std::move(value))); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool key(json::string_t& key) {
        // Only remembered here: the value that follows is stored under this key by Slot.
        open_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // 406: a number that does not fit a double ("1e400", or a 400-digit integer).
        if (e.id == 406) return Refuse(token);
        // The path stays empty because the library's own message already says where in the text
        // the parser stopped.
        error = ContentError{"", std::string("not valid JSON (") + e.what() + ")"};
        return false;
    }

private:
    // A container that has been opened but not closed yet. The pointer leads into the tree under
    // `root`; the key is unused for an array.
    struct Frame {
        json* container;
        std::string key;  // the member being read, in an object
    };

    // Stores a value where the parser stands (as the root, at the end of the innermost array or
    // under the pending key) and returns its address in the tree. A repeated key overwrites the
    // earlier value: {"a":1,"a":2} leaves 2.
    json* Slot(json value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        Frame& frame = open_.back();
        if (frame.container->is_array()) {
            frame.container->push_back(std::move(value));
            return &frame.container->back();
        }
        json& slot = (*frame.container)[frame.key];
        slot = std::move(value);
        return &slot;
    }
    bool Place(json value) {
        Slot(std::move(value));
        return true;
    }
    // Only the innermost open container ever grows, so the pointers to the open ones stay valid.
    bool Open(json container) {
        // Slot runs before the push, while the parent is still the innermost frame, so the new
        // container lands in its parent. The frame then points at the stored container, not at the
        // moved-from argument.
        open_.push_back({Slot(std::move(container)), {}});
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    // The path of the value the parser is at: the open containers and the pending key or index.
    std::string PendingPath() const {
        // For {"waves":[{"hp":1},{"hp":1e400}]} three containers are open at the bad number: the
        // top object gives "waves", the array already holds two elements and gives 2 - 1 = "[1]",
        // the inner object gives ".hp". The result is "waves[1].hp". For a bad number directly in
        // an array that holds one element, nothing is subtracted and the index is 1.
        std::string path;
        for (size_t i = 0; i < open_.size(); ++i) {
            const Frame& frame = open_[i];
            if (frame.container->is_array()) {
                // An outer array already holds the open element; the innermost one is about to get it.
                const size_t index = frame.container->size() - (i + 1 < open_.size() ? 1 : 0);
                path += "[" + std::to_string(index) + "]";
            } else {
                path += (path.empty() ? "" : ".") + frame.key;
            }
        }
        return path;
    }
    bool Refuse(const std::string& token) {
        error = ContentError{PendingPath(), "the number " + token + " is too large"};
        return false;
    }

    // Outermost first; empty before the top value starts and again after it is closed.
    std::vector<Frame> open_;
};

// The texts carry their article because they are put straight after "got " in the messages. Signed
// and unsigned integers read the same, since the difference is only how the parser stored them.
const char* KindName(const json& node) {
    switch (node.type()) {
        case json::value_t::null: return "null";
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "a whole number";
        case json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

// With label "a.json", path "waves[2].count" and reason "is missing" this gives "a.json:
// waves[2].count: is missing".
std::string Error(const std::string& label, const ContentError& e) {
    return e.path.empty() ? label + ": " + e.why : label + ": " + e.path + ": " + e.why;
}

std::string Range(int64_t min, int64_t max) { return std::to_string(min) + " to " + std::to_string(max); }

}  // namespace

// The one place in this file where the three content types are constructed; each gets its node
// together with the path that its errors will report.
struct ContentAccess {
    static ContentValue Value(const json& node, std::string path) { return ContentValue(node, std::move(path)); }
    static ContentObject Object(const json& node, std::string path) { return ContentObject(node, std::move(path)); }
    static ContentArray Array(const json& node, std::string path) { return ContentArray(node, std::move(path)); }
};

// ---- ContentValue ----

bool ContentValue::IsNull() const { return node_->is_null(); }
bool ContentValue::IsObject() const { return node_->is_object(); }
bool ContentValue::IsArray() const { return node_->is_array(); }
bool ContentValue::IsString() const { return node_->is_string(); }

// Never returns, so the code after a failed check in the readers below can rely on the node's kind
// and range.
void ContentValue::Fail(std::string_view why) const { throw ContentError{path_, std::string(why)}; }

bool ContentValue::Bool() const {
    if (!node_->is_boolean()) Fail(std::string("expected true or false, got ") + KindName(*node_));
    return node_->get<bool>();
}

int64_t ContentValue::Int64(IntRange range) const {
    // The message is made only for a value that fails: most reads pass.
    auto fail = [&](const std::string& got) { Fail("expected a whole number from " + Range(range.min, range.max) + ", got " + got); };
    // True for signed and unsigned storage alike. A number written as 3.0 was parsed as a float
    // and is refused, although its value is whole.
    if (!node_->is_number_integer()) fail(KindName(*node_));
    // Above the largest int64 the value only comes as unsigned; compare it before converting.
    if (node_->is_number_unsigned()) {
        const uint64_t value = node_->get<uint64_t>();
        // The order matters. A negative max must be caught first, since uint64_t(-1) is the
        // largest value there is and would let everything through. Once value <= max holds it fits
        // an int64, so the cast for the comparison with min is exact.
        if (range.max < 0 || value > uint64_t(range.max) || int64_t(value) < range.min) fail(std::to_string(value));
        return int64_t(value);
    }
    const int64_t value = node_->get<int64_t>();
    if (value < range.min || value > range.max) fail(std::to_string(value));
    return value;
}

int ContentValue::Int(IntRange range) const {
    // An int field never holds more than an int, whatever range the loader asked for.
    range.min = std::max<int64_t>(range.min, std::numeric_limits<int>::min());
    range.max = std::min<int64_t>(range.max, std::numeric_limits<int>::max());
    // After the narrowing the cast loses nothing. If the loader allows up to 5000000000, the value
    // 3000000000 still fails, and the message names 2147483647 as the upper end.
    return int(Int64(range));
}

double ContentValue::Number(NumberRange range) const {
    auto fail = [&](const std::string& got) {
        Fail("expected a number from " + NumberText(range.min) + " to " + NumberText(range.max) + ", got " + got);
    };
    // Whole numbers count as numbers here, so 3 reads as 3.0.
    if (!node_->is_number()) fail(KindName(*node_));
    const double value = node_->get<double>();
    // Both ends of the range are allowed. The finite test stands apart because a range with an
    // infinite end would let infinity pass.
    if (!std::isfinite(value) || value < range.min || value > range.max) fail(NumberText(value));
    return value;
}

// The same checks as Number, with a message that tells the content's author the unit.
double ContentValue::Seconds(SecondsRange range) const {
    auto fail = [&](const std::string& got) {
        Fail("expected seconds from " + NumberText(range.min) + " to " + NumberText(range.max) + ", got " + got);
    };
    if (!node_->is_number()) fail(KindName(*node_));
    const double value = node_->get<double>();
    if (!std::isfinite(value) || value < range.min || value > range.max) fail(NumberText(value));
    return value;
}

std::string ContentValue::String(StringRule rule) const {
    if (!node_->is_string()) Fail(std::string("expected a string, got ") + KindName(*node_));
    std::string value = node_->get<std::string>();
    // Only a string of length zero counts as empty; one made of spaces passes.
    if (!rule.allowEmpty && value.empty()) Fail("expected a string that is not empty");
    return value;
}

ContentObject ContentValue::Object() const {
    if (!node_->is_object()) Fail(std::string("expected an object, got ") + KindName(*node_));
    // The object takes over this value's path, so a failure deeper inside still reports the whole
    // way from the top.
    return ContentAccess::Object(*node_, path_);
}

ContentArray ContentValue::Array() const {
    if (!node_->is_array()) Fail(std::string("expected an array, got ") + KindName(*node_));
    return ContentAccess::Array(*node_, path_);
}

void ContentValue::FailChoice(const std::vector<std::string_view>& names) const {
    std::string list;
    for (std::string_view name : names) list += (list.empty() ? "" : ", ") + std::string(name);
    // With the names "easy" and "hard" and the value "hrad" the message reads: expected one of
    // easy, hard, got "hrad". For a value that is not a string, String() throws its own error
    // first and the list is not shown.
    Fail("expected one of " + list + ", got \"" + String() + "\"");
}

// ---- ContentObject ----

std::string ContentObject::Join(std::string_view key) const {
    // At the top the path is empty and the key stands alone, without a leading dot.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

bool ContentObject::Has(std::string_view key) const {
    auto it = node_->find(key);
    // A member set to null counts as absent, the same rule as in OptionalField.
    return it != node_->end() && !it->is_null();
}

ContentValue ContentObject::Field(std::string_view key) const {
    auto it = node_->find(key);
    // Only a key that is not there is missing. A null member is returned, and a typed read of it
    // then fails with "got null".
    if (it == node_->end()) throw ContentError{Join(key), "is missing"};
    return ContentAccess::Value(*it, Join(key));
}

std::optional<ContentValue> ContentObject::OptionalField(std::string_view key) const {
    auto it = node_->find(key);
    if (it == node_->end() || it->is_null()) return std::nullopt;
    return ContentAccess::Value(*it, Join(key));
}

// The members come sorted by key, not in the order of the text, because nlohmann's default object
// is an ordered map. Null members are included, unlike in OptionalField.
std::vector<std::pair<std::string, ContentValue>> ContentObject::Members() const {
    std::vector<std::pair<std::string, ContentValue>> members;
    for (auto it = node_->begin(); it != node_->end(); ++it) members.emplace_back(it.key(), ContentAccess::Value(*it, Join(it.key())));
    return members;
}

// A required member: it fails when absent, and also when present with another kind of value.
ContentObject ContentObject::Object(std::string_view key) const { return Field(key).Object(); }
ContentArray ContentObject::Array(std::string_view key) const { return Field(key).Array(); }

// The pattern of the optional reads below: an absent or null member returns false and leaves `out`
// as it was, so the caller can put the default there first. A member that is present but of the
// wrong kind or out of range still throws, before `out` is assigned.
bool ContentObject::OptionalBool(std::string_view key, bool& out) const {
    auto value = OptionalField(key);
    if (value) out = value->Bool();
    return value.has_value();
}
bool ContentObject::OptionalInt(std::string_view key, int& out, IntRange range) const {
    auto value = OptionalField(key);
    if (value) out = value->Int(range);
    return value.has_value();
}
bool ContentObject::OptionalInt64(std::string_view key, int64_t& out, IntRange range) const {
    auto value = OptionalField(key);
    if (value) out = value->Int64(range);
    return value.has_value();
}
bool ContentObject::OptionalNumber(std::string_view key, double& out, NumberRange range) const {
    auto value = OptionalField(key);
    if (value) out = value->Number(range);
    return value.has_value();
}
bool ContentObject::OptionalSeconds(std::string_view key, double& out, SecondsRange range) const {
    auto value = OptionalField(key);
    if (value) out = value->Seconds(range);
    return value.has_value();
}
bool ContentObject::OptionalString(std::string_view key, std::string& out, StringRule rule) const {
    auto value = OptionalField(key);
    if (value) out = value->String(rule);
    return value.has_value();
}
// Nullopt stands only for absent or null; a member of another kind is an error, not an empty
// result.
std::optional<ContentObject> ContentObject::OptionalObject(std::string_view key) const {
    auto value = OptionalField(key);
    if (!value) return std::nullopt;
    return value->Object();
}
std::optional<ContentArray> ContentObject::OptionalArray(std::string_view key) const {
    auto value = OptionalField(key);
    if (!value) return std::nullopt;
    return value->Array();
}

// Lets a loader reject the object as a whole, for instance when two valid fields do not fit
// together. At the top the path is empty, so only the label and the reason are shown.
void ContentObject::Fail(std::string_view why) const { throw ContentError{path_, std::string(why)}; }

// ---- ContentArray ----

size_t ContentArray::size() const { return node_->size(); }

ContentValue ContentArray::operator[](size_t index) const {
    // Built before the bounds check because the error needs it too: index 3 in "waves" with three
    // elements reports "waves[3]: is missing".
    const std::string at = path_ + "[" + std::to_string(index) + "]";
    if (index >= node_->size()) throw ContentError{at, "is missing"};
    return ContentAccess::Value((*node_)[index], at);
}

void ContentArray::Fail(std::string_view why) const { throw ContentError{path_, std::string(why)}; }

// ---- entry points ----

bool ReadContent(std::string_view text, const std::string& label, const std::function<void(const ContentObject&)>& read,
                 std::string& error) {
    PathTrackingBuilder builder;
    try {
        // The returned flag is not needed: the builder's callbacks return false only after setting
        // `error`.
        json::sax_parse(text, &builder);
    } catch (const std::exception& e) {
        // The builder stops every parse error itself; anything else is the input's fault too.
        builder.error = ContentError{"", std::string("not valid JSON (") + e.what() + ")"};
    }
    if (builder.error) {
        error = Error(label, *builder.error);
        return false;
    }
    // Text such as [1] or 5 is valid JSON and gets this far, but a loader needs named fields to
    // start from.
    if (!builder.root.is_object()) {
        error = label + ": expected an object at the top, got " + KindName(builder.root);
        return false;
    }
    try {
        // The parsed tree is a local and goes away on return, so `read` should keep the values it
        // read, not the content objects. Whatever it stored before a failing field stays stored.
        read(ContentAccess::Object(builder.root, ""));
    } catch (const ContentError& e) {
        // ContentError does not derive from std::exception, so it needs its own handler; this one
        // knows the field's path.
        error = Error(label, e);
        return false;
    } catch (const std::exception& e) {
        // An exception from the loader's own code carries no path, so only the label tells where
        // it came from.
        error = label + ": " + e.what();
        return false;
    }
    return true;
}

bool ReadContentFile(const std::filesystem::path& file, const std::function<void(const ContentObject&)>& read,
                     std::string& error) {
    // The file's path serves as the label, so each error line names its file.
    const std::string label = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = label + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which ReadContent reports as not valid JSON.
    text << in.rdbuf();
    if (in.bad()) {
        error = label + ": cannot be read";
        return false;
    }
    return ReadContent(text.str(), label, read, error);
}

}  // namespace engine
