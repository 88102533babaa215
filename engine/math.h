// Small vector, quaternion and colour types for transforms and UI.
#pragma once

#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static Vector3 zero() { return {}; }
    static Vector3 one() { return {1, 1, 1}; }
};

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
    static Quaternion identity() { return {}; }
    // Degrees, applied z, x, y as a game engine does.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    Vector3 eulerAngles() const;
    // Component-wise interpolation, normalised; t is not clamped.
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace engine
