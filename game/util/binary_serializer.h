// A binary serialisation of plain values that is safe to read from a file anyone may have edited.
//
// File layout (all numbers least significant byte first):
//   "TVKB"  magic, 4 bytes
//   1       format version, 1 byte
//   n       length of the shape text, uint32 (at most kMaxShapeBytes)
//   shape   the shape of the stored type, n bytes (for example "<i4,s,[f4]>")
//   value   the value's bytes
// The shape is compared with the shape of the type the reader asks for and never interpreted,
// so a file can only ever produce the requested type: no type names are read, nothing is
// constructed by name. Every length and count is checked against the bytes left before anything
// is allocated, and the value must end exactly at the end of the file.
//
// Supported: bool, fixed-width integers, float, double, enums, std::string, std::vector,
// std::map, std::unordered_map, std::pair, std::optional, engine vectors, quaternions and
// colours, and structs that list their fields:
//   struct Save { int32_t level; std::string name;
//                 static auto Fields(auto& self) { return std::tie(self.level, self.name); } };
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace Tolvek::Extensions {

// Why bytes could not be read as the requested type; what() is the line's message.
class BinaryFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr uint8_t kBinaryFormatVersion = 1;
inline constexpr size_t kMaxShapeBytes = 4096;

class BinaryWriter {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + size);
    }
    void Unsigned(uint64_t value, size_t width) {
        for (size_t i = 0; i < width; ++i) bytes_.push_back(uint8_t(value >> (8 * i)));
    }
    void Count(size_t count) {
        if (count > UINT32_MAX) throw BinaryFormatError("a list or text is too long to save");
        Unsigned(count, 4);
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> data) : data_(data) {}
    size_t remaining() const { return data_.size() - pos_; }
    std::span<const uint8_t> Take(size_t size) {
        if (size > remaining()) throw BinaryFormatError("the data ends early");
        auto out = data_.subspan(pos_, size);
        pos_ += size;
        return out;
    }
    uint64_t Unsigned(size_t width) {
        uint64_t value = 0;
        const auto bytes = Take(width);
        for (size_t i = 0; i < width; ++i) value |= uint64_t(bytes[i]) << (8 * i);
        return value;
    }
    // A count of items that each take at least `minItemBytes`, checked against what is left.
    size_t Count(size_t minItemBytes) {
        const size_t count = size_t(Unsigned(4));
        if (minItemBytes > 0 && count > remaining() / minItemBytes) throw BinaryFormatError("a length runs past the end of the data");
        return count;
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// How one type is written: its shape text, its smallest encoded size, and the codec itself.
template <class T, class Enable = void>
struct BinaryCodec;

template <class T>
concept BinaryFieldList = requires(T& t, const T& c) {
    T::Fields(t);
    T::Fields(c);
};

template <class T>
concept BinarySerializable = requires { BinaryCodec<std::remove_cv_t<T>>::minBytes; };

template <>
struct BinaryCodec<bool> {
    static constexpr size_t minBytes = 1;
    static void Shape(std::string& s) { s += 'b'; }
    static void Write(BinaryWriter& w, bool v) { w.Unsigned(v ? 1 : 0, 1); }
    static void Read(BinaryReader& r, bool& v) {
        const uint64_t byte = r.Unsigned(1);
        if (byte > 1) throw BinaryFormatError("a true/false value is neither");
        v = byte == 1;
    }
};

template <class T>
struct BinaryCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr size_t minBytes = sizeof(T);
    static void Shape(std::string& s) {
        s += std::is_signed_v<T> ? 'i' : 'u';
        s += char('0' + sizeof(T));
    }
    static void Write(BinaryWriter& w, T v) { w.Unsigned(uint64_t(std::make_unsigned_t<T>(v)), sizeof(T)); }
    static void Read(BinaryReader& r, T& v) { v = T(std::make_unsigned_t<T>(r.Unsigned(sizeof(T)))); }
};

template <class T>
struct BinaryCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "only float and double are saved");
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    static constexpr size_t minBytes = sizeof(T);
    static void Shape(std::string& s) {
        s += 'f';
        s += char('0' + sizeof(T));
    }
    static void Write(BinaryWriter& w, T v) { w.Unsigned(std::bit_cast<Bits>(v), sizeof(T)); }
    static void Read(BinaryReader& r, T& v) { v = std::bit_cast<T>(Bits(r.Unsigned(sizeof(T)))); }
};

// Enums are stored as their underlying integer; any value of that integer reads back.
template <class T>
struct BinaryCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    using U = std::underlying_type_t<T>;
    static constexpr size_t minBytes = sizeof(U);
    static void Shape(std::string& s) {
        s += 'e';
        BinaryCodec<U>::Shape(s);
    }
    static void Write(BinaryWriter& w, T v) { BinaryCodec<U>::Write(w, U(v)); }
    static void Read(BinaryReader& r, T& v) {
        U u{};
        BinaryCodec<U>::Read(r, u);
        v = T(u);
    }
};

template <>
struct BinaryCodec<std::string> {
    static constexpr size_t minBytes = 4;
    static void Shape(std::string& s) { s += 's'; }
    static void Write(BinaryWriter& w, const std::string& v) {
        w.Count(v.size());
        w.Bytes(v.data(), v.size());
    }
    static void Read(BinaryReader& r, std::string& v) {
        const auto bytes = r.Take(r.Count(1));
        v.assign(bytes.begin(), bytes.end());
    }
};

template <class T>
struct BinaryCodec<std::vector<T>> {
    static_assert(BinaryCodec<T>::minBytes > 0, "a list of empty structs cannot be saved");
    static constexpr size_t minBytes = 4;
    static void Shape(std::string& s) {
        s += '[';
        BinaryCodec<T>::Shape(s);
        s += ']';
    }
    static void Write(BinaryWriter& w, const std::vector<T>& v) {
        w.Count(v.size());
        for (const T& item : v) BinaryCodec<T>::Write(w, item);
    }
    static void Read(BinaryReader& r, std::vector<T>& v) {
        const size_t count = r.Count(BinaryCodec<T>::minBytes);
        v.clear();
        v.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            T item{};
            BinaryCodec<T>::Read(r, item);
            v.push_back(std::move(item));
        }
    }
};

template <class K, class V>
struct BinaryCodec<std::pair<K, V>> {
    static constexpr size_t minBytes = BinaryCodec<K>::minBytes + BinaryCodec<V>::minBytes;
    static void Shape(std::string& s) {
        s += '(';
        BinaryCodec<K>::Shape(s);
        s += ',';
        BinaryCodec<V>::Shape(s);
        s += ')';
    }
    static void Write(BinaryWriter& w, const std::pair<K, V>& v) {
        BinaryCodec<K>::Write(w, v.first);
        BinaryCodec<V>::Write(w, v.second);
    }
    static void Read(BinaryReader& r, std::pair<K, V>& v) {
        BinaryCodec<K>::Read(r, v.first);
        BinaryCodec<V>::Read(r, v.second);
    }
};

// Both dictionary kinds share one shape, so either can read what the other wrote. A repeated
// key in a file keeps its last value.
template <class Map, class K, class V>
struct BinaryMapCodec {
    static_assert(BinaryCodec<K>::minBytes + BinaryCodec<V>::minBytes > 0, "a map of empty structs cannot be saved");
    static constexpr size_t minBytes = 4;
    static void Shape(std::string& s) {
        s += '{';
        BinaryCodec<K>::Shape(s);
        s += ':';
        BinaryCodec<V>::Shape(s);
        s += '}';
    }
    static void Write(BinaryWriter& w, const Map& m) {
        w.Count(m.size());
        for (const auto& [k, v] : m) {
            BinaryCodec<K>::Write(w, k);
            BinaryCodec<V>::Write(w, v);
        }
    }
    static void Read(BinaryReader& r, Map& m) {
        const size_t count = r.Count(BinaryCodec<K>::minBytes + BinaryCodec<V>::minBytes);
        m.clear();
        for (size_t i = 0; i < count; ++i) {
            K k{};
            V v{};
            BinaryCodec<K>::Read(r, k);
            BinaryCodec<V>::Read(r, v);
            m.insert_or_assign(std::move(k), std::move(v));
        }
    }
};
template <class K, class V, class C, class A>
struct BinaryCodec<std::map<K, V, C, A>> : BinaryMapCodec<std::map<K, V, C, A>, K, V> {};
template <class K, class V, class H, class E, class A>
struct BinaryCodec<std::unordered_map<K, V, H, E, A>> : BinaryMapCodec<std::unordered_map<K, V, H, E, A>, K, V> {};

template <class T>
struct BinaryCodec<std::optional<T>> {
    static constexpr size_t minBytes = 1;
    static void Shape(std::string& s) {
        s += '?';
        BinaryCodec<T>::Shape(s);
    }
    static void Write(BinaryWriter& w, const std::optional<T>& v) {
        BinaryCodec<bool>::Write(w, v.has_value());
        if (v) BinaryCodec<T>::Write(w, *v);
    }
    static void Read(BinaryReader& r, std::optional<T>& v) {
        bool present = false;
        BinaryCodec<bool>::Read(r, present);
        v.reset();
        if (present) BinaryCodec<T>::Read(r, v.emplace());
    }
};

// Fixed groups of floats: the engine's vectors, rotations and colours.
namespace binary_detail {
struct Vector2Parts {
    static std::array<float, 2> Components(const engine::Vector2& v) { return {v.x, v.y}; }
    static std::array<float*, 2> MutableComponents(engine::Vector2& v) { return {&v.x, &v.y}; }
};
struct Vector3Parts {
    static std::array<float, 3> Components(const engine::Vector3& v) { return {v.x, v.y, v.z}; }
    static std::array<float*, 3> MutableComponents(engine::Vector3& v) { return {&v.x, &v.y, &v.z}; }
};
struct QuaternionParts {
    static std::array<float, 4> Components(const engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
    static std::array<float*, 4> MutableComponents(engine::Quaternion& q) { return {&q.x, &q.y, &q.z, &q.w}; }
};
struct ColorParts {
    static std::array<float, 4> Components(const engine::Color& c) { return {c.r, c.g, c.b, c.a}; }
    static std::array<float*, 4> MutableComponents(engine::Color& c) { return {&c.r, &c.g, &c.b, &c.a}; }
};
template <class Value, class Parts, size_t N, char Tag>
struct FloatGroup {
    static constexpr size_t minBytes = 4 * N;
    static void Shape(std::string& s) { s += Tag; }
    static void Write(BinaryWriter& w, const Value& v) {
        for (float f : Parts::Components(v)) BinaryCodec<float>::Write(w, f);
    }
    static void Read(BinaryReader& r, Value& v) {
        for (float* f : Parts::MutableComponents(v)) BinaryCodec<float>::Read(r, *f);
    }
};
}  // namespace binary_detail
template <>
struct BinaryCodec<engine::Vector2> : binary_detail::FloatGroup<engine::Vector2, binary_detail::Vector2Parts, 2, 'V'> {};
template <>
struct BinaryCodec<engine::Vector3> : binary_detail::FloatGroup<engine::Vector3, binary_detail::Vector3Parts, 3, 'W'> {};
template <>
struct BinaryCodec<engine::Quaternion> : binary_detail::FloatGroup<engine::Quaternion, binary_detail::QuaternionParts, 4, 'Q'> {};
template <>
struct BinaryCodec<engine::Color> : binary_detail::FloatGroup<engine::Color, binary_detail::ColorParts, 4, 'C'> {};

// Structs with a Fields(self) list, in the order of the list.
template <class T>
struct BinaryCodec<T, std::enable_if_t<BinaryFieldList<T>>> {
    using Refs = decltype(T::Fields(std::declval<T&>()));
    template <size_t... I>
    static constexpr size_t SumMin(std::index_sequence<I...>) {
        return (size_t{0} + ... + BinaryCodec<std::remove_cvref_t<std::tuple_element_t<I, Refs>>>::minBytes);
    }
    static constexpr size_t minBytes = SumMin(std::make_index_sequence<std::tuple_size_v<Refs>>{});

    static void Shape(std::string& s) {
        s += '<';
        FieldShapes(s, std::make_index_sequence<std::tuple_size_v<Refs>>{});
        s += '>';
    }
    static void Write(BinaryWriter& w, const T& v) {
        std::apply([&](const auto&... fields) { (BinaryCodec<std::remove_cvref_t<decltype(fields)>>::Write(w, fields), ...); },
                   T::Fields(v));
    }
    static void Read(BinaryReader& r, T& v) {
        std::apply([&](auto&... fields) { (BinaryCodec<std::remove_cvref_t<decltype(fields)>>::Read(r, fields), ...); },
                   T::Fields(v));
    }

private:
    template <size_t... I>
    static void FieldShapes(std::string& s, std::index_sequence<I...>) {
        ((s += (I == 0 ? "" : ","), BinaryCodec<std::remove_cvref_t<std::tuple_element_t<I, Refs>>>::Shape(s)), ...);
    }
};

// The shape text of T.
template <class T>
std::string BinaryShape() {
    std::string s;
    BinaryCodec<T>::Shape(s);
    return s;
}

// The whole file's bytes for `value`.
template <class T>
std::vector<uint8_t> EncodeBinary(const T& value) {
    BinaryWriter w;
    w.Bytes("TVKB", 4);
    w.Unsigned(kBinaryFormatVersion, 1);
    const std::string shape = BinaryShape<T>();
    w.Count(shape.size());
    w.Bytes(shape.data(), shape.size());
    BinaryCodec<T>::Write(w, value);
    return std::move(w.bytes());
}

// `value` read from a whole file's bytes; throws BinaryFormatError with the reason.
template <class T>
T DecodeBinary(std::span<const uint8_t> bytes) {
    BinaryReader r(bytes);
    if (bytes.size() < 5 || std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "TVKB")
        throw BinaryFormatError("not a saved data file");
    r.Take(4);
    if (r.Unsigned(1) != kBinaryFormatVersion) throw BinaryFormatError("the file was saved in another format version");
    const size_t shapeBytes = size_t(r.Unsigned(4));
    if (shapeBytes > kMaxShapeBytes || shapeBytes > r.remaining()) throw BinaryFormatError("not a saved data file");
    const auto shape = r.Take(shapeBytes);
    if (std::string_view(reinterpret_cast<const char*>(shape.data()), shape.size()) != BinaryShape<T>())
        throw BinaryFormatError("the file holds another type of data");
    T value{};
    BinaryCodec<T>::Read(r, value);
    if (r.remaining() != 0) throw BinaryFormatError("unexpected data after the value");
    return value;
}

}  // namespace Tolvek::Extensions
