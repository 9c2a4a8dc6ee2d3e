/*
 * Turns axis and pointer input into motion of the object carrying each component. The two tanks
 * change their transform directly every frame, scaled by the frame's delta time. The walker and
 * the circle first fetch a handle in onFirstFrame, to a navigation agent or a 2D body, and their
 * later callbacks work through it. The circle splits its work: onFrame stores a torque and
 * onPhysicsStep applies it.
 */
#include "controls/movers.h"

namespace controls {

void Player::onFrame() {
    const float dt = host::time::delta();
    const float v = host::input::axis("Vertical");
    const float h = host::input::axis("Horizontal");
    host::Transform t = transform();
    t.translate({0, 0, moveSpeed * v * dt}, host::Space::Self);
    t.rotate(host::Vec3{0, rotationSpeed * h * dt, 0}, host::Space::Self);
}

void Player1::onFrame() {
    const float dt = host::time::delta();
    const float v = host::input::axis("Vertical");
    const float h = host::input::axis("Horizontal");
    host::Transform t = transform();
    t.rotate(host::Vec3{0, h * turningSpeed * dt, 0}, host::Space::Self);
    t.translate({0, 0, v * movementSpeed * dt}, host::Space::Self);
}

void HeroControl::onFirstFrame() {
    agent = host::nav::agentOf(object());
}

void HeroControl::onFrame() {
    // True only in the frame of the press, so holding the button and dragging does not send a new
    // destination.
    if (!host::input::mouseButtonDown(0)) return;
    host::Ray ray = host::render::mainCamera().screenPointToRay(host::input::pointerPosition());
    host::RayHit hit;
    // A ray that meets nothing returns here, so the agent keeps its old destination and the
    // unfilled hit is not read.
    if (!host::physics::raycast(ray.origin, ray.direction, hit, host::physics::kUnlimited)) return;
    agent.setDestination(hit.point);
}

void CircleMoverSample::onFirstFrame() {
    rb = host::physics2d::bodyOf(object());
}

void CircleMoverSample::onFrame() {
    // At full axis and 1/60 s this is 1 * 150 / 60 = 2.5. The value stays until the next frame, so
    // several physics steps in between apply the same torque.
    torque = host::input::axis("Horizontal") * moveSpeed * host::time::delta();
}

// Box2D's positive torque turns counter-clockwise: pushing right must turn the circle clockwise
// to roll it right, hence the minus.
void CircleMoverSample::onPhysicsStep() {
    rb.addTorque(-torque);
}

// Describes the sample movers for scene files.
void registerMovers(host::Registry& r) {
    using host::Access;
    r.component<Player>("Player")
        .field("moveSpeed", &Player::moveSpeed)
        .field("rotationSpeed", &Player::rotationSpeed);
    r.component<Player1>("Player1")
        .field("movementSpeed", &Player1::movementSpeed)
        .field("turningSpeed", &Player1::turningSpeed);
    r.component<HeroControl>("HeroControl").field("agent", &HeroControl::agent, Access::Private);
    r.component<CircleMoverSample>("CircleMoverSample")
        .field("moveSpeed", &CircleMoverSample::moveSpeed, Access::Private)
        .field("torque", &CircleMoverSample::torque, Access::Private)
        .field("rb", &CircleMoverSample::rb, Access::Private);
}

} // namespace controls
