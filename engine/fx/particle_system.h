#pragma once
// The particle simulation of one emitter, free of the scene graph: emission over time, motion,
// ageing, and the quads that draw the live particles.
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/renderer.h"
#include "engine/fx/emitter_config.h"

namespace engine {

struct ParticleState {
    Vec2 position;     // emitter space, relative to `origin`
    Vec2 origin;       // where the emitter was (its parent's space) when the particle was born
    Vec2 velocity;
    float radialAcceleration = 0;
    float tangentialAcceleration = 0;
    float size = 0, sizeDelta = 0;              // per second
    float color[4] = {1, 1, 1, 1};              // straight alpha
    float colorDelta[4] = {0, 0, 0, 0};         // per second
    float rotation = 0, rotationDelta = 0;      // degrees, per second
    float timeToLive = 0;
};

class ParticleSystem {
public:
    // An empty system: never emits.
    ParticleSystem() = default;
    ParticleSystem(EmitterConfig config, uint32_t seed);

    const EmitterConfig& config() const { return config_; }

    // Advances live particles by dt, then emits the ones due in dt at `origin` (the emitter's
    // position in its parent's space).
    void update(float dt, Vec2 origin);

    // Emission time from the start; -1 for ever. Takes effect at once.
    void setDuration(float seconds) { config_.duration = seconds; }
    float duration() const { return config_.duration; }
    // Stops emitting; live particles live on.
    void stop() { emitting_ = false; }
    // Removes live particles and starts emitting again from time 0.
    void restart();

    bool isEmitting() const { return emitting_; }
    // Emission has ended and no particle is alive.
    bool isFinished() const { return !emitting_ && particles_.empty(); }
    size_t count() const { return particles_.size(); }
    const std::vector<ParticleState>& particles() const { return particles_; }
    float elapsed() const { return elapsed_; }

    // Appends 4 vertices per live particle, oldest first. `world` maps emitter space to window
    // points; `localToParent` is the emitter's own transform (to keep free particles where they
    // were born); `origin` is the emitter's position now. `tint` is RGB 0..1, `opacity` 0..1.
    void appendQuads(std::vector<Vertex>& out, const Affine& world, const Affine& localToParent, Vec2 origin,
                     Color4F tint, float opacity) const;

private:
    void emit(Vec2 origin);
    // Uniform in [−1, 1].
    float spread() { return float(rng_() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    float sample(const Spread& s) { return s.value + s.variance * spread(); }

    EmitterConfig config_;
    std::mt19937 rng_;
    std::vector<ParticleState> particles_;
    bool emitting_ = false;
    float elapsed_ = 0;
    double owed_ = 0;  // fractional particles carried to the next frame
};

}  // namespace engine
