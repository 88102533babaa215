// Quaternion helpers.
#include "engine/math.h"

namespace engine {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

Quaternion multiply(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float wrapDegrees(float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    auto axis = [](float deg, int which) {
        float h = deg * kDegToRad * 0.5f;
        Quaternion q{0, 0, 0, std::cos(h)};
        (which == 0 ? q.x : which == 1 ? q.y : q.z) = std::sin(h);
        return q;
    };
    return multiply(multiply(axis(yDeg, 1), axis(xDeg, 0)), axis(zDeg, 2));
}

Vector3 Quaternion::eulerAngles() const {
    float sinX = 2.0f * (w * x - y * z);
    sinX = std::fmax(-1.0f, std::fmin(1.0f, sinX));
    float ex = std::asin(sinX);
    float ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    float ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    return {wrapDegrees(ex * kRadToDeg), wrapDegrees(ey * kRadToDeg), wrapDegrees(ez * kRadToDeg)};
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = dot < 0 ? -1.0f : 1.0f;
    Quaternion q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                 a.w + (b.w * sign - a.w) * t};
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len > 0) q = {q.x / len, q.y / len, q.z / len, q.w / len};
    return q;
}

}  // namespace engine
