// Vectors, quaternions, 4x4 matrices and colours for transforms, cameras and UI (y up, z forward).
#pragma once

#include <cmath>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Epsilon = 1e-6f;
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t clamped to 0..1.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Equal within a relative tolerance, as float results of different paths are.
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) <= 1e-5f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
}
}  // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    bool operator==(const Vector3&) const = default;
    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit length; the zero vector for vectors too short to have a direction.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? *this / m : Vector3{};
    }

    static Vector3 zero() { return {}; }
    static Vector3 one() { return {1, 1, 1}; }
    static Vector3 right() { return {1, 0, 0}; }
    static Vector3 up() { return {0, 1, 0}; }
    static Vector3 forward() { return {0, 0, 1}; }
    static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(right, up) = forward in this y-up, z-forward frame.
    static Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    // Component-wise product.
    static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t clamped to 0..1.
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
    // Moves `current` towards `target` by at most `maxDistance`, never past it.
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
    // Angle between two directions, degrees 0..180 (0 when either is zero).
    static float Angle(const Vector3& from, const Vector3& to);
};
inline Vector3 operator*(float s, const Vector3& v) { return v * s; }

// A rotation. Unit length is kept by every constructor here; component-wise values set by hand
// should be unit length too.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
    static Quaternion identity() { return {}; }

    // Rotation by `rhs` first, then by this one (as a parent's rotation applies to a child's).
    Quaternion operator*(const Quaternion& rhs) const;
    // Rotates a vector.
    Vector3 operator*(const Vector3& v) const;

    // Degrees, applied z, then x, then y about the fixed axes (roll, pitch, yaw) as a game
    // engine does.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The angles Euler takes, each 0..360 degrees. At ±90 degrees of pitch, where yaw and roll
    // turn about the same axis, roll is reported as 0 and yaw carries the whole turn.
    Vector3 eulerAngles() const;
    // `degrees` about `axis` (any length; zero gives the identity). Positive turns follow the
    // left-hand rule of this y-up, z-forward frame: 90 degrees about up takes forward to right.
    static Quaternion AngleAxis(float degrees, const Vector3& axis);
    // Degrees 0..360 and unit axis; the identity gives 0 about the x axis.
    void ToAngleAxis(float& degrees, Vector3& axis) const;
    // The rotation whose forward (z) points along `forward` and whose up lies in the plane of
    // `forward` and `upwards`. A zero forward gives the identity; a forward parallel to
    // `upwards` gives the shortest turn from z to it.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up());
    // The shortest rotation taking direction `from` to direction `to`.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static Quaternion Inverse(const Quaternion& q);
    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle between two rotations, degrees 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Spherical interpolation along the shorter arc: constant angular speed in t. Slerp clamps
    // t to 0..1, SlerpUnclamped extrapolates.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Component-wise interpolation along the shorter arc, normalised; cheaper than Slerp and
    // not of constant speed. t is not clamped.
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns `from` towards `to` by at most `maxDegrees`, never past it.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    Quaternion normalized() const;
};

// A 4x4 matrix acting on column vectors (p' = M * p), stored column by column as OpenGL takes
// it: m[column * 4 + row].
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    bool operator==(const Matrix4x4& o) const;
    Matrix4x4 operator*(const Matrix4x4& rhs) const;

    static Matrix4x4 identity() { return {}; }
    // Scale, then rotate, then translate: the matrix of an object placed at `position`.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // OpenGL clip space: looks down -z of its input space, depth -1 at `nearPlane` to +1 at
    // `farPlane` (metres); `fovYDeg` is the vertical field of view, `aspect` width / height.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane);
    // The matrix of an object standing at `from` with its forward (z) towards `to`: a transform,
    // not a view matrix (a camera's view matrix is Camera::worldToCameraMatrix).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());

    // The general inverse; a singular matrix (a zero scale) gives the all-zero matrix.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    // A point: with translation and the perspective divide.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // A point through an affine matrix (no divide): the fast path for transforms.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // A direction: no translation.
    Vector3 MultiplyVector(const Vector3& v) const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
