/*
 * Turns short requests for dust, splashes, exhaust and wheel marks into transparent quads that
 * move, fade and expire. Emitting and skidding fill two capped pools, advancing ages and moves
 * their contents, and submitting reads them without changing them. Time passes only in the advance
 * step, which also decides when a wheel's mark counts as broken. The caller therefore has to
 * advance once per frame for effects to fade and gaps to be noticed.
 */
#include "engine/render/effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {

namespace {
constexpr float kSkidLife = 30; // seconds a mark stays
constexpr float kSkidFade = 8;  // of which the last seconds fade it out
// Seconds since a wheel's mark was last extended, after which its next point starts a new mark.
constexpr float kTrackGap = 0.2f;
} // namespace

// Levels outside the table take the nearest end: -1 gives 60 particles and 40 segments, 9 gives
// 600 and 480.
EffectBudget effectBudget(int quality) {
    static constexpr EffectBudget kBudgets[] = {{60, 40}, {120, 80}, {200, 160}, {300, 240}, {450, 360}, {600, 480}};
    return kBudgets[std::clamp(quality, 0, 5)];
}

// Shrinking drops entries from the back of a pool at once, while growing leaves the contents
// alone. A negative budget empties the pool. The cursors return to 0 because an old position could
// lie beyond the shortened vector.
void Effects::setBudget(EffectBudget b) {
    budget_ = b;
    if (int(particles_.size()) > b.particles) particles_.resize(size_t(std::max(0, b.particles)));
    if (int(skids_.size()) > b.skidSegments) skids_.resize(size_t(std::max(0, b.skidSegments)));
    nextParticle_ = nextSkid_ = 0;
}

// A linear congruential step that relies on unsigned wraparound. The low 8 bits are dropped and
// the remaining 24 divided by 2^24, which a float holds exactly, so the result can be 0 but stays
// below 1.
float Effects::random() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
}

void Effects::emit(EffectKind kind, glm::vec3 position, glm::vec3 velocity, int count) {
    if (budget_.particles <= 0) return;
    for (int i = 0; i < count; ++i) {
        Particle p;
        auto jitter = [&](float s) { return glm::vec3(random() - 0.5f, random() - 0.5f, random() - 0.5f) * s; };
        switch (kind) {
        case EffectKind::Dust: {
            const float shade = 0.8f + 0.2f * random();
            p.colour = glm::vec4(glm::vec3(0.78f, 0.7f, 0.58f) * shade, 0.45f);
            p.life = 1.4f + random();
            p.size0 = 0.3f;
            p.size1 = 1.0f + 0.5f * random();
            p.drag = 1.8f;
            p.lift = 0.6f;
            // Only dust sets a floor. The spot starts 0.25 to 0.65 above it, clear of the 0.15
            // that half its first size needs, so the clamp in advance does not move it at birth.
            p.floor = position.y;
            p.position = position + glm::vec3(0, 0.45f, 0) + jitter(0.4f);
            p.velocity = velocity + jitter(1.2f) + glm::vec3(0, 0.6f, 0);
            break;
        }
        case EffectKind::Splash: {
            p.colour = glm::vec4(0.86f, 0.92f, 0.97f, 0.75f);
            p.life = 0.9f + 0.5f * random();
            p.size0 = 0.25f;
            p.size1 = 0.7f;
            p.drag = 0.6f;
            // Lift is a vertical acceleration, so this negative value makes drops fall, while dust
            // and exhaust rise. The floor keeps its very low default, so nothing stops the drops
            // at the ground.
            p.lift = -9.8f;
            const float a = 6.2831853f * random();
            const float out = 1.5f + 2.5f * random();
            p.position = position + jitter(0.6f);
            p.velocity = velocity + glm::vec3(std::cos(a) * out, 3.5f + 4.0f * random(), std::sin(a) * out);
            break;
        }
        case EffectKind::Exhaust: {
            const float shade = 0.55f + 0.15f * random();
            p.colour = glm::vec4(glm::vec3(shade), 0.22f);
            p.life = 1.0f + 0.5f * random();
            p.size0 = 0.1f;
            p.size1 = 0.6f;
            p.drag = 1.2f;
            p.lift = 0.8f;
            p.position = position + jitter(0.05f);
            p.velocity = velocity + jitter(0.3f) + glm::vec3(0, 1.0f, 0);
            break;
        }
        }
        if (int(particles_.size()) < budget_.particles) {
            particles_.push_back(p);
        } else {
            // Full: the oldest makes room.
            size_t oldest = 0;
            // Age is compared as a share of life, not in seconds: a puff 1.0 s into a 1.4 s life
            // (0.71) gives way before one 1.2 s into 2.4 s (0.5).
            for (size_t k = 1; k < particles_.size(); ++k)
                if (particles_[k].age / particles_[k].life > particles_[oldest].age / particles_[oldest].life) oldest = k;
            particles_[oldest] = p;
        }
    }
}

// The first point for a wheel, or the first after a gap, is only remembered; a segment needs a
// second point. Joining points across a gap would draw a mark where the wheel never slid.
void Effects::skid(uint64_t wheel, glm::vec3 point, float width) {
    auto it = tracks_.find(wheel);
    if (it == tracks_.end() || it->second.since > kTrackGap) {
        tracks_[wheel] = Track{point, 0};
        return;
    }
    Track& t = it->second;
    // Neither the last point nor the timer is updated here, so small steps add up until they reach
    // 0.15. If that takes longer than the gap, the mark starts again from the current point.
    if (glm::length(point - t.last) < 0.15f) return; // too short to draw yet
    const Segment s{t.last, point, width, 0};
    t.last = point;
    t.since = 0;
    // The track has already moved on, so raising the budget later does not produce one long
    // segment. Returning here also keeps the code below from indexing an empty pool or taking a
    // remainder by zero.
    if (budget_.skidSegments <= 0) return;
    if (int(skids_.size()) < budget_.skidSegments) {
        skids_.push_back(s);
    } else {
        skids_[nextSkid_] = s;
        nextSkid_ = (nextSkid_ + 1) % skids_.size();
    }
}

// The square root makes a spot swell fast and then settle: a splash going from 0.25 to 0.7 has
// half its growth, 0.475, after a quarter of its life.
float Effects::Particle::size() const {
    const float t = std::clamp(age / life, 0.0f, 1.0f);
    return size0 + (size1 - size0) * std::sqrt(t);
}

float Effects::lowestParticleEdge() const {
    float lowest = std::numeric_limits<float>::infinity();
    for (const Particle& p : particles_)
        lowest = std::min(lowest, p.position.y - p.size() * 0.5f);
    return lowest;
}

void Effects::advance(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += p.lift * dt;
        // The clamp matters on long frames: with drag 1.8 and dt 0.6 the factor would be -0.08 and
        // send the particle backwards, so it stops instead.
        p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
        p.position += p.velocity * dt;
        // The limit rises as the spot grows, so a resting puff is pushed up with it. Only downward
        // speed is removed, which lets lift carry it off again.
        const float above = p.floor + p.size() * 0.5f;
        if (p.position.y < above) {
            p.position.y = above;
            p.velocity.y = std::max(p.velocity.y, 0.0f);
        }
    }
    // Removal comes after ageing, so whatever remains has an age below its life when it is drawn.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    for (Segment& s : skids_)
        s.age += dt;
    const size_t before = skids_.size();
    std::erase_if(skids_, [](const Segment& s) { return s.age >= kSkidLife; });
    if (skids_.size() != before) nextSkid_ = 0;
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        it->second.since += dt;
        // A track this old is past the gap and would restart anyway, so dropping it changes no
        // mark and keeps the map from growing with wheels that stopped sliding.
        if (it->second.since > 5) it = tracks_.erase(it);
        else ++it;
    }
}

void Effects::clear() {
    particles_.clear();
    skids_.clear();
    tracks_.clear();
    nextParticle_ = nextSkid_ = 0;
}

void Effects::submit(Renderer& r, const glm::quat& cameraRotation) const {
    const MeshId quad = r.mesh(Primitive::Quad);
    // The quad faces -z and the camera looks along its own +z, so giving the quad the camera's
    // rotation turns its front to the viewer.
    const glm::mat4 facing = glm::mat4_cast(cameraRotation);
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = p.size();
        DrawItem item;
        item.mesh = quad;
        item.model = glm::translate(glm::mat4(1), p.position) * facing * glm::scale(glm::mat4(1), glm::vec3(size));
        // In quickly, out slowly.
        const float fade = std::min(1.0f, t * 8) * (1 - t) * (1 - t);
        item.colour = glm::vec4(glm::vec3(p.colour), p.colour.a * fade);
        item.castShadows = false;
        item.surface = Surface::Particle;
        r.submit(item);
    }
    for (const Segment& s : skids_) {
        glm::vec3 d = s.to - s.from;
        const float len = glm::length(d);
        if (len < 1e-3f) continue;
        d /= len;
        // The quad lies in its xy plane facing -z: turned to face up, its y runs along the mark.
        const glm::vec3 up(0, 1, 0);
        // With a level mark, up cross d points sideways and side cross d points down. That puts
        // the quad's -z face upwards.
        glm::vec3 side = glm::normalize(glm::cross(up, d));
        glm::mat4 m(1);
        m[0] = glm::vec4(side * s.width, 0);
        // The extra half width extends the quad a quarter width past both ends, so neighbouring
        // segments overlap and bends show no notch. A segment 0.15 long and 0.2 wide is drawn 0.25
        // long.
        m[1] = glm::vec4(d * (len + s.width * 0.5f), 0);
        m[2] = glm::vec4(glm::cross(side, d), 0);
        m[3] = glm::vec4((s.from + s.to) * 0.5f, 1);
        DrawItem item;
        item.mesh = quad;
        item.model = m;
        // Full strength until 22 s, half at 26 s, gone at 30 s.
        const float fade = std::clamp((kSkidLife - s.age) / kSkidFade, 0.0f, 1.0f);
        item.colour = glm::vec4(0.07f, 0.07f, 0.08f, 0.6f * fade);
        item.castShadows = false;
        r.submit(item);
    }
}

} // namespace engine::render
