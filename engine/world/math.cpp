// The game's rotation conventions: Euler angles in degrees, applied z (roll), then x (pitch),
// then y (yaw), so R = Ry · Rx · Rz on column vectors. A positive pitch tilts +z toward -y, a
// positive yaw turns +z toward +x.
#include <algorithm>
#include <cmath>

#include "host/types.h"

namespace host {

namespace {
Quat axisAngleRad(Vec3 axis, float rad) {
    Vec3 a = axis.normalized();
    float s = std::sin(rad * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(rad * 0.5f)};
}

// For angles that already lie in [-180, 180], as asin and atan2 give them: no fmod needed.
float wrapHalfTurn(float deg) {
    float r = deg < 0 ? deg + 360.0f : deg;
    // A value just under 0 can round up to exactly 360.
    return r >= 360.0f ? r - 360.0f : r;
}

} // namespace

Quat Quat::fromEuler(Vec3 d) {
    Quat qx = axisAngleRad({1, 0, 0}, d.x * kDegToRad);
    Quat qy = axisAngleRad({0, 1, 0}, d.y * kDegToRad);
    Quat qz = axisAngleRad({0, 0, 1}, d.z * kDegToRad);
    return (qy * qx * qz).normalized();
}

Quat Quat::fromAxisAngle(Vec3 axis, float degrees) {
    float l2 = axis.lengthSquared();
    if (l2 < 1e-20f) return identity();
    // Game code turns about the unit axes nearly always; skip the square root for them.
    if (std::fabs(l2 - 1.0f) > 1e-6f) axis = axis / std::sqrt(l2);
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::normalized() const {
    float l2 = x * x + y * y + z * z + w * w;
    // Rotations the world keeps are unit already; only drift or construction needs the work.
    if (std::fabs(l2 - 1.0f) < 1e-7f) return *this;
    if (l2 < 1e-40f) return identity();
    float inv = 1.0f / std::sqrt(l2);
    return {x * inv, y * inv, z * inv, w * inv};
}

Vec3 Quat::euler() const {
    // Matrix elements of R = Ry Rx Rz that isolate each angle: m12 = -sin(pitch),
    // m02 / m22 = tan(yaw), m10 / m11 = tan(roll).
    Quat q = normalized();
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float sp = std::clamp(-m12, -1.0f, 1.0f);
    float pitch = std::asin(sp);
    float yaw, roll;
    if (std::fabs(sp) < 0.99999f) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        float m20 = 2 * (q.x * q.z - q.w * q.y);
        yaw = std::atan2(-m20, m00);
        roll = 0;
    }
    return {wrapHalfTurn(pitch * kRadToDeg), wrapHalfTurn(yaw * kRadToDeg), wrapHalfTurn(roll * kRadToDeg)};
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp(t, 0.f, 1.f);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) return Quat::identity();
    Vec3 r = cross(up, f);
    if (r.lengthSquared() < 1e-12f) {
        // Forward parallel to up: any right axis will do; keep it stable.
        r = cross(Vec3{0, 0, 1}, f);
        if (r.lengthSquared() < 1e-12f) r = cross(Vec3{1, 0, 0}, f);
    }
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix; convert it to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float angleBetween(Quat a, Quat b) {
    // From the rotation that takes a to b; atan2 of its parts stays exact near 0, where an acos
    // of the dot product loses the small angles to rounding.
    Quat r = a.inverse() * b;
    float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRadToDeg;
}

float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp(t, 0.f, 1.f); }

} // namespace host
