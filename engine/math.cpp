// Quaternion and matrix operations; glm backs the general inverse and the projection only here,
// so no engine header pays for its templates.
#include "engine/math.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace engine {
namespace {

// Implements the rotation and matrix maths behind transforms and cameras. Most rotation builders
// go through AngleAxis or fromBasis, and TRS turns the resulting quaternion into a matrix.
// Degenerate input, such as a zero axis or a singular matrix, yields a fixed fallback instead of
// NaN. The rotation and TRS formulas expect unit quaternions and do not normalise them first.
// Functions here share no state.
float wrapDegrees(float d) {
    // fmod keeps the sign of its input: -30 stays -30 and then becomes 330, while 750 becomes 30.
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;  // -1e-8 wraps to 360 in float
}

glm::mat4 toGlm(const Matrix4x4& a) {
    glm::mat4 g;
    std::memcpy(&g[0][0], a.m, sizeof a.m);  // both column-major
    return g;
}

Matrix4x4 fromGlm(const glm::mat4& g) {
    Matrix4x4 a;
    std::memcpy(a.m, &g[0][0], sizeof a.m);
    return a;
}

// The rotation with these unit, orthogonal columns.
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Shepperd's method: divide by the largest of the four candidates for stability.
    float m00 = r.x, m10 = r.y, m20 = r.z, m01 = u.x, m11 = u.y, m21 = u.z, m02 = f.x, m12 = f.y, m22 = f.z;
    // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. The
    // identity has trace 3, giving s = 4 and w = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // In each branch s is four times the component found as 0.25 * s. Half a turn about x has
        // diagonal 1, -1, -1: the trace is -1, s is 4 and x comes out as 1.
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    // Takes out the rounding error left in the basis vectors.
    return q.normalized();
}

}  // namespace

// --- Vector3 ---

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float distance = delta.magnitude();
    // The zero test matters when maxDistance is negative: the first test then fails at distance 0
    // and the division below would be 0 / 0. Returning target itself lets repeated calls land on
    // it exactly.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + delta * (maxDistance / distance);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN; hence
    // the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// --- Quaternion ---

Quaternion Quaternion::operator*(const Quaternion& b) const {
    // The product's length is the product of both lengths and is not renormalised, so long chains
    // of products can drift from unit length.
    const Quaternion& a = *this;
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Holds for unit quaternions; any other length distorts the result as well as turning it.
Vector3 Quaternion::operator*(const Vector3& v) const {
    // v + 2w(u x v) + 2u x (u x v), u the vector part: fewer operations than q v q*.
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    if (len < 1e-12f) return identity();
    return {x / len, y / len, z / len, w / len};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // The rightmost factor acts first. Euler(90, 90, 0) tips forward to straight down, and the yaw
    // about up then leaves it there.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) * AngleAxis(zDeg, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles come from.
    float r12 = 2.0f * (y * z - w * x);
    // This entry is -sin(pitch). The clamp keeps a rounded value such as 1.0000001 from making
    // asin return NaN.
    float sinX = Mathf::Clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sinX), ey, ez;
    // Reached within about a quarter of a degree of straight up or down. There cos(pitch), a
    // factor of both atan2 arguments in the other branch, is nearly zero and the quotients would
    // be mostly rounding noise.
    if (std::fabs(sinX) > 0.99999f) {
        // Pitch at ±90: yaw and roll share an axis; put the whole turn into yaw.
        float r00 = 1.0f - 2.0f * (y * y + z * z), r20 = 2.0f * (x * z - w * y);
        ey = std::atan2(-r20, r00);
        ez = 0.0f;
    } else {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    // asin and atan2 give signed angles, so a pitch of -30 is reported as 330.
    return {wrapDegrees(ex * Mathf::Rad2Deg), wrapDegrees(ey * Mathf::Rad2Deg), wrapDegrees(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    // normalized() returns the zero vector for lengths up to 1e-5, so very short axes also end
    // here.
    if (n == Vector3{}) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f, s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
    // The threshold and the axis division below need unit length.
    Quaternion q = normalized();
    float halfSin = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (halfSin < 1e-6f) {
        degrees = 0;
        axis = Vector3::right();
        return;
    }
    // A negative w puts the half angle past 90 degrees, so the result can exceed 180: w = -0.7071
    // gives 270 degrees, with the axis along the stored vector part.
    degrees = 2.0f * std::atan2(halfSin, q.w) * Mathf::Rad2Deg;
    axis = Vector3{q.x, q.y, q.z} / halfSin;
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    Vector3 f = forward.normalized();
    if (f == Vector3{}) return identity();
    Vector3 r = Vector3::Cross(upwards, f);
    // The cross product vanishes when upwards is zero or parallel to f, leaving no right axis to
    // build from.
    if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    // f and r are unit and perpendicular, so their cross product is already a unit up vector, as
    // fromBasis requires.
    return fromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3{} || b == Vector3{}) return identity();
    float d = Vector3::Dot(a, b);
    // The cutoff treats directions less than about 0.08 degrees apart as equal.
    if (d > 1.0f - 1e-6f) return identity();
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: any axis at right angles to `from` will do.
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        // The x axis gives no usable cross product when a lies along it; up is then at right
        // angles to a.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // For angle A, the cross product has length sin A and 1 + d is 1 + cos A, which is the
    // half-angle quaternion scaled by 2cos(A/2). Normalising removes the scale without any
    // trigonometry. At 90 degrees both parts are 1 and become 0.7071. Opposite directions would
    // give all zeros, hence the branch above.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    // Dividing the conjugate by the squared length gives a true inverse for non-unit quaternions
    // too.
    float n = Dot(q, q);
    if (n < 1e-12f) return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // From the relative rotation with atan2: acos of a dot near 1 loses most float digits.
    Quaternion d = Inverse(a) * b;
    float halfSin = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The absolute value treats q and -q as one rotation, which keeps the result within 180
    // degrees: a relative turn of 270 reads as 90.
    return 2.0f * std::atan2(halfSin, std::fabs(d.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = Dot(a, b);
    Quaternion to = b;
    if (d < 0) {  // q and -q are the same rotation: take the shorter arc
        d = -d;
        to = {-b.x, -b.y, -b.z, -b.w};
    }
    // Above this limit the rotations are less than about 3.6 degrees apart and sin(theta) nears
    // zero as a divisor. It also catches dots rounded above 1, for which acos gives NaN.
    if (d > 0.9995f) return LerpUnclamped(a, to, t);  // nearly equal: lerp is exact enough and stable
    float theta = std::acos(d);
    float wa = std::sin((1.0f - t) * theta) / std::sin(theta), wb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb}.normalized();
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // Flipping b when the dot is negative picks the shorter arc. SlerpUnclamped passes an end
    // already flipped, so the sign is then 1.
    float sign = Dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    return q.normalized();
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    // Returning to itself makes repeated steps end exactly on the target, and the zero test
    // prevents a division by zero. Otherwise, with 90 degrees to go and a limit of 30, t is 1/3.
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

// --- Matrix4x4 ---

bool Matrix4x4::operator==(const Matrix4x4& o) const { return std::equal(std::begin(m), std::end(m), std::begin(o.m)); }

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
    // Column c of the product is this matrix applied to column c of b.
    Matrix4x4 out;
    // Writes to a separate matrix, so the operands stay intact while they are still being read,
    // even in m = m * m.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            out.m[c * 4 + r] = m[r] * b.m[c * 4] + m[4 + r] * b.m[c * 4 + 1] + m[8 + r] * b.m[c * 4 + 2] + m[12 + r] * b.m[c * 4 + 3];
    return out;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& p, const Quaternion& q, const Vector3& s) {
    // The rotation matrix of a unit quaternion, its columns scaled.
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z, wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Starts as the identity; the bottom row 0, 0, 0, 1 is never written below and keeps the
    // matrix affine.
    Matrix4x4 out;
    out.m[0] = (1 - 2 * (yy + zz)) * s.x, out.m[1] = 2 * (xy + wz) * s.x, out.m[2] = 2 * (xz - wy) * s.x;
    out.m[4] = 2 * (xy - wz) * s.y, out.m[5] = (1 - 2 * (xx + zz)) * s.y, out.m[6] = 2 * (yz + wx) * s.y;
    out.m[8] = 2 * (xz + wy) * s.z, out.m[9] = 2 * (yz - wx) * s.z, out.m[10] = (1 - 2 * (xx + yy)) * s.z;
    out.m[12] = p.x, out.m[13] = p.y, out.m[14] = p.z;
    return out;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) { return TRS(offset, Quaternion::identity(), Vector3::one()); }
Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) { return TRS({}, rotation, Vector3::one()); }
Matrix4x4 Matrix4x4::Scale(const Vector3& scale) { return TRS({}, Quaternion::identity(), scale); }

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float nearPlane, float farPlane) {
    // glm expects the angle in radians.
    return fromGlm(glm::perspective(fovYDeg * Mathf::Deg2Rad, aspect, nearPlane, farPlane));
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // When from equals to, the direction is zero and LookRotation gives the identity: the object
    // is placed but not turned.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::inverse() const {
    glm::mat4 g = toGlm(*this);
    float det = glm::determinant(g);
    // The determinant scales with the cube of a uniform scale: 1e-6 gives 1e-18 and is inverted,
    // but 1e-7 gives 1e-21 and counts as singular. The finite test also catches NaN and infinite
    // entries.
    if (!std::isfinite(det) || std::fabs(det) < 1e-20f) {
        Matrix4x4 zero;
        // A new Matrix4x4 is the identity, so the zeros must be written explicitly.
        std::fill(std::begin(zero.m), std::end(zero.m), 0.0f);
        return zero;
    }
    return fromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out(c, r) = (*this)(r, c);
    return out;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector3 v = MultiplyPoint3x4(p);
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // w is 1 for affine matrices, so the divide changes nothing there. A point with w = 0 has no
    // finite projection and is returned undivided.
    return w != 0.0f ? v / w : v;
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Scale in the matrix still applies, so a unit direction may come back with another length.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z, m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

}  // namespace engine
