#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kDegToRad = float(M_PI / 180.0);

// NaN (from degenerate files) counts as 0.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
uint8_t toByte(float v) { return uint8_t(clamp01(v) * 255.0f + 0.5f); }
}  // namespace

ParticleSystem::ParticleSystem(EmitterConfig config, uint32_t seed) : config_(std::move(config)), rng_(seed) {
    particles_.reserve(size_t(config_.maxParticles));
    emitting_ = config_.maxParticles > 0;
}

void ParticleSystem::restart() {
    particles_.clear();
    elapsed_ = 0;
    owed_ = 0;
    emitting_ = config_.maxParticles > 0;
}

void ParticleSystem::update(float dt, Vec2 origin) {
    if (!(dt > 0)) return;

    // Age and move; dead particles are squeezed out in place so birth order is kept.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        ParticleState p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        Vec2 radial;
        const float len = p.position.length();
        if (len > 0) radial = p.position / len;
        const Vec2 tangential{-radial.y, radial.x};
        const Vec2 accel = radial * p.radialAcceleration + tangential * p.tangentialAcceleration +
                           Vec2{config_.gravityX, config_.gravityY};
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        for (int c = 0; c < 4; ++c) p.color[c] += p.colorDelta[c] * dt;
        p.rotation += p.rotationDelta * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (!emitting_) return;
    // Only the part of this frame inside the emission time emits.
    float emitTime = dt;
    if (config_.duration >= 0) emitTime = std::min(dt, std::max(0.0f, config_.duration - elapsed_));
    elapsed_ += dt;
    // Capped (and NaN-proof: a rate of infinity times 0 s) so the count below stays finite.
    const double add = double(emitTime) * config_.emissionRate;
    if (add > 0) owed_ += std::min(add, 1e9);
    // A small tolerance so that, say, 0.5 s at 100/s gives 50 particles despite rounding.
    const double due = std::floor(owed_ + 1e-4);
    owed_ = std::max(0.0, owed_ - due);
    // Births that find the emitter full are dropped, not postponed.
    const double room = double(config_.maxParticles) - double(particles_.size());
    const int births = int(std::min(due, std::max(0.0, room)));
    for (int i = 0; i < births; ++i) emit(origin);
    if (config_.duration >= 0 && elapsed_ >= config_.duration) emitting_ = false;
}

void ParticleSystem::emit(Vec2 origin) {
    const EmitterConfig& c = config_;
    // Every draw is made in a fixed order, so the same seed gives the same particle.
    const float life = sample(c.lifespan);
    ParticleState p;
    p.origin = origin;
    if (c.shape == EmitterShape::Box) p.position = {c.boxHalfWidth * spread(), c.boxHalfHeight * spread()};
    const float angle = sample(c.angle) * kDegToRad;
    const float speed = sample(c.speed);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.radialAcceleration = sample(c.radialAcceleration);
    p.tangentialAcceleration = sample(c.tangentialAcceleration);
    p.size = std::max(0.0f, sample(c.startSize));
    const float endSize = c.finishSize ? std::max(0.0f, sample(*c.finishSize)) : p.size;
    float endColor[4];
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(sample(c.startColor[i]));
        endColor[i] = c.finishColor[i] ? clamp01(sample(*c.finishColor[i])) : p.color[i];
    }
    p.rotation = sample(c.rotationStart);
    const float endRotation = c.rotationEnd ? sample(*c.rotationEnd) : p.rotation;
    if (!(life > 0)) return;
    p.timeToLive = life;
    p.sizeDelta = (endSize - p.size) / life;
    for (int i = 0; i < 4; ++i) p.colorDelta[i] = (endColor[i] - p.color[i]) / life;
    p.rotationDelta = (endRotation - p.rotation) / life;
    particles_.push_back(p);
}

void ParticleSystem::appendQuads(std::vector<Vertex>& out, const Affine& world, const Affine& localToParent,
                                 Vec2 origin, Color4F tint, float opacity) const {
    const bool free = config_.positionType == ParticlePositionType::Free;
    // Free particles: move them back by how far the emitter went since their birth, expressed
    // in emitter space (the inverse of the emitter's own rotation and scale).
    Affine parentToLocal = localToParent;
    parentToLocal.tx = parentToLocal.ty = 0;
    parentToLocal = parentToLocal.inverted();

    out.reserve(out.size() + particles_.size() * 4);
    for (const ParticleState& p : particles_) {
        Vec2 centre = p.position;
        if (free && !(p.origin == origin)) centre += parentToLocal.apply(p.origin - origin);
        const float half = p.size * 0.5f;
        // Clockwise spin, as node rotation.
        float cs = half, sn = 0;
        if (p.rotation != 0) {
            const float r = p.rotation * kDegToRad;
            cs = std::cos(r) * half;
            sn = std::sin(r) * half;
        }
        // Corner offsets for (±1, ±1) turned clockwise: (x cs + y sn, −x sn + y cs).
        const Vec2 corners[4] = {centre + Vec2{-cs - sn, sn - cs}, centre + Vec2{cs - sn, -sn - cs},
                                 centre + Vec2{-cs + sn, sn + cs}, centre + Vec2{cs + sn, -sn + cs}};
        static constexpr float us[4] = {0, 1, 0, 1};
        static constexpr float vs[4] = {1, 1, 0, 0};
        const float a = clamp01(p.color[3]) * opacity;
        const uint8_t cr = toByte(clamp01(p.color[0]) * tint.r * a);
        const uint8_t cg = toByte(clamp01(p.color[1]) * tint.g * a);
        const uint8_t cb = toByte(clamp01(p.color[2]) * tint.b * a);
        const uint8_t ca = toByte(a);
        for (int k = 0; k < 4; ++k) {
            const Vec2 w = world.apply(corners[k]);
            out.push_back(Vertex{w.x, w.y, us[k], vs[k], cr, cg, cb, ca});
        }
    }
}

}  // namespace engine
