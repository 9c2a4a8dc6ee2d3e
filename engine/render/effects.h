// Particles and skid marks: short-lived things the game asks for at a point (dust behind a wheel,
// a splash, exhaust smoke) and marks left on the ground where a wheel slid. They live in fixed
// pools sized by the quality level; when a pool is full the oldest entry makes room. Each frame
// they move and fade, and are drawn as items of the quad mesh: particles as soft round spots
// facing the camera and skid marks flat on the ground, fading as they age; both are transparent
// quads, so they share instanced runs where they lie together in depth.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/renderer.h"

namespace engine::render {

enum class EffectKind { Dust, Splash, Exhaust };

struct EffectBudget {
    int particles = 0;
    int skidSegments = 0;
};
// The pools for a quality level, 0 (fastest) to 5.
EffectBudget effectBudget(int quality);

class Effects {
  public:
    void setBudget(EffectBudget b);
    const EffectBudget& budget() const { return budget_; }

    // `count` particles of a kind at a point, moving at about `velocity` (each is varied a little).
    // Dust is emitted at the ground point it rises from.
    void emit(EffectKind kind, glm::vec3 position, glm::vec3 velocity, int count);
    // Extends the mark of one sliding wheel (any key that stays the same for that wheel) to
    // `point`; a mark not extended for a fifth of a second ends, and the next point starts anew.
    void skid(uint64_t wheel, glm::vec3 point, float width);

    void advance(float dt);
    void clear();
    void submit(Renderer& r, const glm::quat& cameraRotation) const;

    int particleCount() const { return int(particles_.size()); }
    // The lowest edge of any particle's spot, in world metres (+infinity with none).
    float lowestParticleEdge() const;
    int skidCount() const { return int(skids_.size()); }

  private:
    struct Particle {
        glm::vec3 position, velocity;
        glm::vec4 colour;
        float age = 0, life = 1, size0 = 0.2f, size1 = 1, drag = 0, lift = 0;
        // The ground it rose from: a puff's centre stays at least half its size above it, so
        // the growing spot never cuts into the ground it stands on (none for a splash).
        float floor = -1e30f;
        float size() const;
    };
    struct Segment {
        glm::vec3 from, to;
        float width = 0.2f, age = 0;
    };
    struct Track {
        glm::vec3 last;
        float since = 0;
    };
    EffectBudget budget_ = effectBudget(3);
    std::vector<Particle> particles_;
    size_t nextParticle_ = 0; // where the next one goes once the pool is full
    std::vector<Segment> skids_;
    size_t nextSkid_ = 0;
    std::unordered_map<uint64_t, Track> tracks_;
    uint32_t seed_ = 12345;
    float random(); // 0..1, the same sequence every run
};

} // namespace engine::render
