// Typed arrays and values on top of the preference store.
#include "game/util/pref_arrays.h"

#include <algorithm>
#include <array>
#include <exception>
#include <type_traits>

#include "engine/log.h"
#include "engine/prefs/pref_store.h"

namespace Tolvek::Extensions {
namespace {

using engine::Color;
using engine::Debug;
using engine::Prefs;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Stores typed values in the preference store and reads them back. Array setters flatten their
// elements, encode them to one text and write it under the key; array getters check that the key
// exists, decode the text and pass the result through one place that logs errors. FloatElement
// describes how each float-based type is split and joined, so one pair of templates serves them
// all. Single vectors, rotations and colours travel as plain float arrays, while bools and longs
// use the store's integers. Writes go through TryWrite, which turns an exception into false; reads
// have no such guard.
template <class Write>
bool TryWrite(Write&& write) {
    try {
        write();
        return true;
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool StoreText(std::string_view key, const std::string& text) {
    // Capturing by reference is fine because TryWrite runs the lambda before StoreText returns.
    return TryWrite([&] { Prefs().writeString(key, text); });
}

// Logs the error line of a failed read; `typeName` ends "<key> is not a <typeName> array".
template <class T>
std::vector<T> Report(std::string_view key, DecodedArray<T>&& decoded, std::string_view typeName) {
    // Both error cases log and then fall out of the switch to the empty result, so callers cannot
    // tell a damaged array from an empty one by the return value.
    switch (decoded.error) {
        case ArrayDecodeError::None: return std::move(decoded.values);
        case ArrayDecodeError::Corrupt: Debug::LogError("Corrupt preference file for " + std::string(key)); break;
        case ArrayDecodeError::Foreign: Debug::LogError(std::string(key) + " is not a " + std::string(typeName) + " array"); break;
    }
    return {};
}

// Element types stored as floats, with their tag and component order.
template <class T> struct FloatElement;
// In each specialization Split and Join must use the same component order, and components must
// equal the number of floats Split returns. Changing the order in one of them would scramble
// values that are already stored.
template <> struct FloatElement<float> {
    static constexpr ArrayType tag = ArrayType::Float;
    static constexpr int components = 1;
    static std::array<float, 1> Split(float v) { return {v}; }
    static float Join(const float* c) { return c[0]; }
};
template <> struct FloatElement<Vector2> {
    static constexpr ArrayType tag = ArrayType::Vector2;
    static constexpr int components = 2;
    static std::array<float, 2> Split(Vector2 v) { return {v.x, v.y}; }
    static Vector2 Join(const float* c) { return {c[0], c[1]}; }
};
template <> struct FloatElement<Vector3> {
    static constexpr ArrayType tag = ArrayType::Vector3;
    static constexpr int components = 3;
    static std::array<float, 3> Split(Vector3 v) { return {v.x, v.y, v.z}; }
    static Vector3 Join(const float* c) { return {c[0], c[1], c[2]}; }
};
// Quaternion and Color both have four components, so their encoded lengths match and the tag alone
// tells them apart.
template <> struct FloatElement<Quaternion> {
    static constexpr ArrayType tag = ArrayType::Quaternion;
    static constexpr int components = 4;
    static std::array<float, 4> Split(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
    static Quaternion Join(const float* c) { return {c[0], c[1], c[2], c[3]}; }
};
template <> struct FloatElement<Color> {
    static constexpr ArrayType tag = ArrayType::Color;
    static constexpr int components = 4;
    static std::array<float, 4> Split(Color c) { return {c.r, c.g, c.b, c.a}; }
    static Color Join(const float* c) { return {c[0], c[1], c[2], c[3]}; }
};

// Flattens the elements in order. Two Vector3 values become six floats, which encode to 1 + 24 =
// 25 bytes before Base64.
template <class T>
bool SetFloatElements(std::string_view key, const std::vector<T>& values) {
    using E = FloatElement<T>;
    std::vector<float> components;
    components.reserve(values.size() * E::components);
    for (const T& v : values)
        for (float c : E::Split(v)) components.push_back(c);
    return StoreText(key, EncodeFloatComponents(E::tag, components));
}

template <class T>
std::vector<T> GetFloatElements(std::string_view key) {
    using E = FloatElement<T>;
    // Checked first so that a missing key gives an empty array quietly instead of reaching the
    // decoder and being logged as corrupt.
    if (!Prefs().contains(key)) return {};
    std::vector<float> components =
        Report(key, DecodeFloatComponents(Prefs().readString(key), E::tag, E::components), ArrayTypeName(E::tag));
    std::vector<T> out;
    out.reserve(components.size() / E::components);
    // Join reads E::components floats from the pointer it is given, so the condition asks for a
    // whole group. With six floats and Vector3, i takes 0 and 3 and stops at 6. After a decoding
    // error components is empty and the loop does not run.
    for (size_t i = 0; i + E::components <= components.size(); i += E::components) out.push_back(E::Join(&components[i]));
    return out;
}

// The default depends on the key being absent, not on the read succeeding: a damaged or foreign
// value still comes back as an empty array. The read callback runs only when the key is present.
template <class T, class Read>
std::vector<T> OrDefault(std::string_view key, const T& defaultValue, int defaultSize, Read&& read) {
    // A negative size is raised to 0 before the cast, since size_t(-1) would ask for an enormous
    // vector.
    if (!Prefs().contains(key)) return std::vector<T>(size_t(std::max(defaultSize, 0)), defaultValue);
    return read();
}

// Accepts both plain and optional strings by collecting pointers to them, so no text is copied
// before encoding. The pointers refer into values, which must stay unchanged until
// EncodeStringArray returns.
template <class Entry>
bool SetStrings(std::string_view key, const std::vector<Entry>& values) {
    std::vector<const std::string*> entries;
    entries.reserve(values.size());
    // The loop variable has to be a reference. With a copy, the stored pointers would refer to an
    // object that is gone after each pass.
    for (const Entry& v : values) {
        if constexpr (std::is_same_v<Entry, std::string>)
            entries.push_back(&v);
        else
            entries.push_back(v ? &*v : nullptr);
    }
    EncodedStringArray encoded = EncodeStringArray(entries);
    // Both failures return before StoreText, so a value already stored under the key stays as it
    // was.
    switch (encoded.error) {
        case StringArrayEncodeError::MissingEntry:
            Debug::LogError("Can't save null entries in the string array when setting " + std::string(key));
            return false;
        case StringArrayEncodeError::TooLong:
            Debug::LogError("Strings cannot be longer than 255 characters when setting " + std::string(key));
            return false;
        case StringArrayEncodeError::None: break;
    }
    return StoreText(key, encoded.text);
}

// The id follows the key directly with no separator: "hp" and 12 give "hp12", and "hp" and -3 give
// "hp-3".
std::string KeyWithId(std::string_view key, int id) { return std::string(key) + std::to_string(id); }
std::string LowKey(std::string_view key) { return std::string(key) + "_lowBits"; }
std::string HighKey(std::string_view key) { return std::string(key) + "_highBits"; }

// Keeps the low 32 bits as they are, so the result may be negative for a positive value.
// 6442450944 is 0x180000000: its low half is -2147483648 and its high half is 1.
int32_t LowHalf(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }
int32_t HighHalf(int64_t value) { return int32_t(value >> 32); }  // arithmetic shift keeps the sign
// The low half goes through uint32_t so that its sign bit is not extended; otherwise a negative
// low half would overwrite the high half with ones. High 1 and low -2147483648 give 4294967296 +
// 2147483648 = 6442450944 again.
int64_t JoinHalves(int32_t high, int32_t low) { return int64_t(uint64_t(uint32_t(high)) << 32 | uint32_t(low)); }

}  // namespace

bool PrefArrays::SetIntArray(std::string_view key, const std::vector<int32_t>& values) {
    return StoreText(key, EncodeInt32Array(values));
}
bool PrefArrays::SetFloatArray(std::string_view key, const std::vector<float>& values) { return SetFloatElements(key, values); }
bool PrefArrays::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
    return StoreText(key, EncodeBoolArray(values));
}
bool PrefArrays::SetStringArray(std::string_view key, const std::vector<std::string>& values) { return SetStrings(key, values); }
// This overload can fail on a missing entry, which the plain string overload above cannot, because
// its entries always exist.
bool PrefArrays::SetStringArray(std::string_view key, const std::vector<std::optional<std::string>>& values) {
    return SetStrings(key, values);
}
bool PrefArrays::SetVector2Array(std::string_view key, const std::vector<Vector2>& values) { return SetFloatElements(key, values); }
bool PrefArrays::SetVector3Array(std::string_view key, const std::vector<Vector3>& values) { return SetFloatElements(key, values); }
bool PrefArrays::SetQuaternionArray(std::string_view key, const std::vector<Quaternion>& values) {
    return SetFloatElements(key, values);
}
bool PrefArrays::SetColorArray(std::string_view key, const std::vector<Color>& values) { return SetFloatElements(key, values); }

std::vector<int32_t> PrefArrays::GetIntArray(std::string_view key) {
    if (!Prefs().contains(key)) return {};
    // The name passed here ends up in the error line, so a foreign value is logged as "<key> is
    // not a Int32 array".
    return Report(key, DecodeInt32Array(Prefs().readString(key)), ArrayTypeName(ArrayType::Int32));
}
std::vector<float> PrefArrays::GetFloatArray(std::string_view key) { return GetFloatElements<float>(key); }
std::vector<bool> PrefArrays::GetBoolArray(std::string_view key) {
    if (!Prefs().contains(key)) return {};
    // Passes "boolean" rather than ArrayTypeName's "Bool", so this error line and the one from
    // ShowArrayType name the type differently. GetStringArray does the same with a lower-case
    // "string".
    return Report(key, DecodeBoolArray(Prefs().readString(key)), "boolean");
}
std::vector<std::string> PrefArrays::GetStringArray(std::string_view key) {
    if (!Prefs().contains(key)) return {};
    return Report(key, DecodeStringArray(Prefs().readString(key)), "string");
}
std::vector<Vector2> PrefArrays::GetVector2Array(std::string_view key) { return GetFloatElements<Vector2>(key); }
std::vector<Vector3> PrefArrays::GetVector3Array(std::string_view key) { return GetFloatElements<Vector3>(key); }
std::vector<Quaternion> PrefArrays::GetQuaternionArray(std::string_view key) { return GetFloatElements<Quaternion>(key); }
std::vector<Color> PrefArrays::GetColorArray(std::string_view key) { return GetFloatElements<Color>(key); }

std::vector<int32_t> PrefArrays::GetIntArray(std::string_view key, int32_t defaultValue, int defaultSize) {
    // The lambda calls the overload without a default, which tests the key again and then decodes
    // and logs as usual.
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetIntArray(key); });
}
std::vector<float> PrefArrays::GetFloatArray(std::string_view key, float defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetFloatArray(key); });
}
std::vector<bool> PrefArrays::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
    // The same rule as OrDefault, written out: the default applies to a missing key, and a
    // negative size gives an empty array.
    if (!Prefs().contains(key)) return std::vector<bool>(size_t(std::max(defaultSize, 0)), defaultValue);
    return GetBoolArray(key);
}
std::vector<std::string> PrefArrays::GetStringArray(std::string_view key, const std::string& defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetStringArray(key); });
}
std::vector<Vector2> PrefArrays::GetVector2Array(std::string_view key, Vector2 defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetVector2Array(key); });
}
std::vector<Vector3> PrefArrays::GetVector3Array(std::string_view key, Vector3 defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetVector3Array(key); });
}
std::vector<Quaternion> PrefArrays::GetQuaternionArray(std::string_view key, Quaternion defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetQuaternionArray(key); });
}
std::vector<Color> PrefArrays::GetColorArray(std::string_view key, Color defaultValue, int defaultSize) {
    return OrDefault(key, defaultValue, defaultSize, [&] { return GetColorArray(key); });
}

bool PrefArrays::SetIntByID(std::string_view key, int32_t value, int id) {
    return TryWrite([&] { Prefs().writeInt(KeyWithId(key, id), value); });
}
int32_t PrefArrays::GetIntByID(std::string_view key, int id) { return Prefs().readInt(KeyWithId(key, id)); }
bool PrefArrays::SetFloatByID(std::string_view key, float value, int id) {
    return TryWrite([&] { Prefs().writeFloat(KeyWithId(key, id), value); });
}
float PrefArrays::GetFloatByID(std::string_view key, int id) { return Prefs().readFloat(KeyWithId(key, id)); }

bool PrefArrays::SetBool(std::string_view name, bool value) {
    return TryWrite([&] { Prefs().writeInt(name, value ? 1 : 0); });
}
// Compares with 1 instead of testing for non-zero, so a stored 2 reads as false.
bool PrefArrays::GetBool(std::string_view name) { return Prefs().readInt(name) == 1; }
bool PrefArrays::GetBool(std::string_view name, bool defaultValue) {
    // The existence test is what separates a stored false from a missing key; GetBool alone
    // returns no such distinction.
    if (!Prefs().contains(name)) return defaultValue;
    return GetBool(name);
}

bool PrefArrays::SetLong(std::string_view key, int64_t value) {
    // Both halves are written inside one TryWrite, so an exception from either write makes the
    // result false.
    return TryWrite([&] {
        Prefs().writeInt(LowKey(key), LowHalf(value));
        Prefs().writeInt(HighKey(key), HighHalf(value));
    });
}
int64_t PrefArrays::GetLong(std::string_view key) { return GetLong(key, 0); }
// Splits the default the same way as a stored value and gives each half its own fallback. When
// both keys are missing, JoinHalves rebuilds the default exactly, negative values included.
int64_t PrefArrays::GetLong(std::string_view key, int64_t defaultValue) {
    const int32_t low = Prefs().readInt(LowKey(key), LowHalf(defaultValue));
    const int32_t high = Prefs().readInt(HighKey(key), HighHalf(defaultValue));
    return JoinHalves(high, low);
}

// Goes through SetFloatArray, so the stored tag is Float and not Vector2. GetVector2Array would
// therefore reject this value as foreign; it has to be read with GetVector2 or GetFloatArray. The
// other single-value setters below work the same way.
bool PrefArrays::SetVector2(std::string_view key, Vector2 value) { return SetFloatArray(key, {value.x, value.y}); }
bool PrefArrays::SetVector3(std::string_view key, Vector3 value) { return SetFloatArray(key, {value.x, value.y, value.z}); }
bool PrefArrays::SetQuaternion(std::string_view key, Quaternion value) {
    return SetFloatArray(key, {value.x, value.y, value.z, value.w});
}
bool PrefArrays::SetColor(std::string_view key, Color value) { return SetFloatArray(key, {value.r, value.g, value.b, value.a}); }

Vector2 PrefArrays::GetVector2(std::string_view key) {
    const auto f = GetFloatArray(key);
    // GetFloatArray returns an empty vector for a missing, damaged or foreign value, so this size
    // test covers those cases as well as a short array, and it must come before the indexing.
    // Floats beyond the second are ignored.
    return f.size() < 2 ? Vector2{} : Vector2{f[0], f[1]};
}
Vector3 PrefArrays::GetVector3(std::string_view key) {
    const auto f = GetFloatArray(key);
    return f.size() < 3 ? Vector3{} : Vector3{f[0], f[1], f[2]};
}
Quaternion PrefArrays::GetQuaternion(std::string_view key) {
    const auto f = GetFloatArray(key);
    // Falls back to w = 1, the identity, because an all-zero quaternion does not represent a
    // rotation.
    return f.size() < 4 ? Quaternion{0, 0, 0, 1} : Quaternion{f[0], f[1], f[2], f[3]};
}
Color PrefArrays::GetColor(std::string_view key) {
    const auto f = GetFloatArray(key);
    // The fallback has zero alpha too, so a colour that cannot be read comes back fully
    // transparent black.
    return f.size() < 4 ? Color{0, 0, 0, 0} : Color{f[0], f[1], f[2], f[3]};
}
// The default covers just a missing key. If the key exists but its value cannot be decoded, the
// result is the zero vector from the one-argument form, not defaultValue.
Vector2 PrefArrays::GetVector2(std::string_view key, Vector2 defaultValue) {
    return Prefs().contains(key) ? GetVector2(key) : defaultValue;
}
Vector3 PrefArrays::GetVector3(std::string_view key, Vector3 defaultValue) {
    return Prefs().contains(key) ? GetVector3(key) : defaultValue;
}
Quaternion PrefArrays::GetQuaternion(std::string_view key, Quaternion defaultValue) {
    // As with the vectors, a present but unreadable value gives the identity rotation rather than
    // defaultValue.
    return Prefs().contains(key) ? GetQuaternion(key) : defaultValue;
}
Color PrefArrays::GetColor(std::string_view key, Color defaultValue) {
    return Prefs().contains(key) ? GetColor(key) : defaultValue;
}

void PrefArrays::ShowArrayType(std::string_view key) {
    const auto bytes = DecodeStoredArrayBytes(Prefs().readString(key));
    // The tag is the first decoded byte, and nothing after it is examined, so an array with a
    // damaged payload is still named. A text that is not Base64 or decodes to nothing logs no
    // line. A tag outside the known range is printed as its number, as in "x is a 9 array".
    if (bytes && !bytes->empty()) Debug::Log(std::string(key) + " is a " + ArrayTypeName((*bytes)[0]) + " array");
}

}  // namespace Tolvek::Extensions
