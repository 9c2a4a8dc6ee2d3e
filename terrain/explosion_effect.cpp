/*
 * Grows an object from its starting scale and fades its ball linearly, both computed from values
 * captured on the first frame, then destroys the object when the lifetime ends.
 */
#include "terrain/explosion_effect.h"

void ExplosionEffect::onFirstFrame() {
    startScale_ = transform().localScale();
    if (!ball.empty()) startColor_ = ball.color();
}

void ExplosionEffect::onFrame() {
    age_ += host::time::delta();
    // A lifetime of zero or less gives 1 without dividing, so the effect ends at its first update.
    const float t = lifetime > 0 ? host::clamp(age_ / lifetime, 0, 1) : 1;
    // Fast at first and slowing, as a blast's cloud does.
    const float swell = 1 + (growth - 1) * (1 - (1 - t) * (1 - t));
    // With growth 6, half the lifetime gives 1 + 5 * 0.75 = 4.75 times the starting scale.
    transform().setLocalScale(startScale_ * swell);
    if (!ball.empty()) {
        host::Rgba c = startColor_;
        c.a = startColor_.a * (1 - t);
        ball.setColor(c);
    }
    if (t >= 1) host::scene::destroy(object());
}

// Describes the explosion effect for scene files.
void registerExplosionEffect(host::Registry& r) {
    r.component<ExplosionEffect>("ExplosionEffect")
        .field("lifetime", &ExplosionEffect::lifetime)
        .field("growth", &ExplosionEffect::growth)
        .field("ball", &ExplosionEffect::ball)
        .optional();
}
