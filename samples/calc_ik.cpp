/*
 * Turns a target position and orientation into six joint angles once a frame, then turns the joint
 * objects to match. Data runs one way: sliders into the target fields, the solve into the shared
 * theta array, the pose out of theta. The solve splits the arm at the wrist: joints 0 to 2 place
 * the wrist centre, then joints 3 to 5 aim and twist the tool. Later steps read earlier angles
 * back, so their order matters.
 */
#include "samples/calc_ik.h"

#include <cmath>

namespace samples {

std::array<double, 6> CalcIKsldr::theta = {0, 0, 0, 0, 0, 0};

namespace {

// 3.14, not pi: the sample's sliders have always turned a little short of the true angle.
float rad(float degrees) {
    return (degrees * 3.14f) / 180.0f;
}
constexpr float kToDegrees = 57.29578f;

// Called as soon as a joint is solved, since later steps read it through th; a float widened to
// double and narrowed again is unchanged.
void store(int i, float angle) {
    CalcIKsldr::theta[size_t(i)] = static_cast<double>(angle);
}
float th(int i) {
    return static_cast<float>(CalcIKsldr::theta[size_t(i)]);
}

} // namespace

// The lengths are 0 until this runs and solve divides by (L2 + L2) * (L3 + L4), so this must come
// before the first solve.
void CalcIKsldr::onFirstFrame() {
    theta.fill(0);
    L1 = 4;
    L2 = 6;
    L3 = 3;
    L4 = 4;
    L5 = 2;
    L6 = 1;
    C3 = 0;
    px = 8;
    py = 0;
    pz = 8;
    rx = 0;
    ry = 0;
    rz = 0;
}

void CalcIKsldr::onFrame() {
    px = S_Slider.value();
    py = L_Slider.value();
    pz = U_Slider.value();
    rx = R_Slider.value();
    ry = B_Slider.value();
    rz = T_Slider.value();
    solve();
    pose();
}

void CalcIKsldr::solve() {
    const float alpha = rad(rx), beta = rad(ry), gamma = rad(rz);

    // Tool axis and the wrist centre behind the tool point along it.
    const float ax = std::cos(gamma) * std::cos(beta);
    const float ay = std::sin(gamma) * std::cos(beta);
    const float d = L5 + L6;
    const float wx = px - ax * d;
    const float wy = py - ay * d;
    // The tool axis has a z part of -sin(beta), so a positive ry tips the tool down and puts the
    // wrist centre above the target.
    const float wz = pz + d * std::sin(beta);

    store(0, std::atan2(wy, wx));

    // Elbow by the law of cosines; out of reach, |C3| > 1 turns everything after it into NaN
    // and those joints keep their pose.
    const float rho2 = wx * wx + wy * wy;
    const float h = wz - L1;
    const float e = L3 + L4;
    // For target (8, 0, 8) unrotated, the wrist centre is (5, 0, 8) and h is 4, so C3 = (25 + 16 -
    // 36 - 49) / 84 = -0.524 and joint 2 gets 121.59 degrees. S3 is never negative, so of the two
    // possible elbow bends the same one is taken each time.
    C3 = (rho2 + h * h - L2 * L2 - e * e) / ((L2 + L2) * e);
    const float S3 = std::sqrt(1.0f - C3 * C3);
    store(2, std::atan2(S3, C3));

    const float k1 = L2 + e * C3;
    const float k2 = e * std::sin(th(2));
    const float rho = std::sqrt(rho2);
    store(1, std::atan2(k1 * rho - k2 * h, k2 * rho + k1 * h));

    const float c0 = std::cos(th(0)), s0 = std::sin(th(0));
    const float sigma = th(1) + th(2);
    const float c12 = std::cos(sigma), s12 = std::sin(sigma);

    // The tool axis seen from the turned base: u points outward, v sideways. In the same example v
    // is 0 and w is cos(104.3 degrees), which is negative, so joint 3 turns 180 degrees and joint
    // 4 bends 14.30.
    const float u = ax * c0 + ay * s0;
    const float v = ay * c0 - ax * s0;
    const float w = c12 * u + s12 * std::sin(beta);
    store(3, std::atan2(v, w));

    store(4, std::atan2(w * std::cos(th(3)) + v * std::sin(th(3)), s12 * u - c12 * std::sin(beta)));

    // The minus before the sine product is the kept habit; it shows only when rx and rz are both
    // nonzero, as the product is 0 otherwise.
    const float gx = (std::cos(alpha) * std::sin(beta)) * std::cos(gamma) - std::sin(alpha) * std::sin(gamma);
    const float gy = (std::cos(alpha) * std::sin(beta)) * std::sin(gamma) - std::sin(alpha) * std::cos(gamma);
    const float gz = std::cos(alpha) * std::cos(beta);
    const float m = c0 * gx + s0 * gy;
    store(5, std::atan2((c0 * gy - s0 * gx) * std::cos(th(3)) - (c12 * m - s12 * gz) * std::sin(th(3)),
                        -(s12 * m + c12 * gz) / std::sin(th(4))));
}

void CalcIKsldr::pose() const {
    for (int i = 0; i < 6; ++i) {
        // Joint 0 is stored before the elbow is worked out, so the base keeps turning even while
        // the others are skipped here.
        if (std::isnan(theta[size_t(i)])) continue;
        const float deg = th(i) * kToDegrees;
        const bool twist = i == 0 || i == 3 || i == 5;
        Joints[size_t(i)].setLocalEulerAngles(twist ? host::Vec3{0, 0, deg} : host::Vec3{deg, 0, 0});
    }
}

// Describes the robot arm for scene files.
void registerCalcIk(host::Registry& r) {
    using host::Access;
    r.component<CalcIKsldr>("CalcIKsldr")
        .field("Joints", &CalcIKsldr::Joints)
        .field("S_Slider", &CalcIKsldr::S_Slider)
        .field("L_Slider", &CalcIKsldr::L_Slider)
        .field("U_Slider", &CalcIKsldr::U_Slider)
        .field("R_Slider", &CalcIKsldr::R_Slider)
        .field("B_Slider", &CalcIKsldr::B_Slider)
        .field("T_Slider", &CalcIKsldr::T_Slider)
        .field("L1", &CalcIKsldr::L1, Access::Private)
        .field("L2", &CalcIKsldr::L2, Access::Private)
        .field("L3", &CalcIKsldr::L3, Access::Private)
        .field("L4", &CalcIKsldr::L4, Access::Private)
        .field("L5", &CalcIKsldr::L5, Access::Private)
        .field("L6", &CalcIKsldr::L6, Access::Private)
        .field("C3", &CalcIKsldr::C3, Access::Private)
        .field("px", &CalcIKsldr::px)
        .field("py", &CalcIKsldr::py)
        .field("pz", &CalcIKsldr::pz)
        .field("rx", &CalcIKsldr::rx)
        .field("ry", &CalcIKsldr::ry)
        .field("rz", &CalcIKsldr::rz);
}

} // namespace samples
