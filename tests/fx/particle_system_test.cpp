// The particle simulation: determinism, emission time, stop / restart, motion and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fx/particle_system.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

EmitterConfig baseConfig() {
    EmitterConfig c;
    c.maxParticles = 200;
    c.lifespan = {1.0f, 0.3f};
    c.emissionRate = 100;
    c.speed = {100, 40};
    c.angle = {90, 45};
    c.gravityY = -50;
    c.shape = EmitterShape::Box;
    c.boxHalfWidth = 20;
    c.boxHalfHeight = 5;
    return c;
}

void run(ParticleSystem& s, float seconds, Vec2 origin = {}) {
    for (int i = 0, n = int(seconds / kFrame + 0.5f); i < n; ++i) s.update(kFrame, origin);
}

std::vector<Vec2> positions(const ParticleSystem& s) {
    std::vector<Vec2> out;
    for (const ParticleState& p : s.particles()) out.push_back(p.position);
    return out;
}

TEST(ParticleSystem, SameSeedGivesSameParticles) {
    ParticleSystem a(baseConfig(), 1234), b(baseConfig(), 1234), other(baseConfig(), 99);
    run(a, 0.75f);
    run(b, 0.75f);
    run(other, 0.75f);
    ASSERT_GT(a.count(), 50u);
    EXPECT_EQ(a.count(), b.count());
    EXPECT_EQ(positions(a), positions(b));
    EXPECT_NE(positions(a), positions(other));
}

TEST(ParticleSystem, EmitsForItsDurationThenFinishes) {
    EmitterConfig c = baseConfig();
    c.lifespan = {1.0f, 0};
    c.duration = 0.5f;
    ParticleSystem s(c, 1);
    run(s, 0.5f);
    EXPECT_EQ(s.count(), 50u);  // 0.5 s at 100 per second
    EXPECT_FALSE(s.isEmitting());
    run(s, 0.25f);
    EXPECT_EQ(s.count(), 50u);  // nothing new, nothing dead yet
    EXPECT_FALSE(s.isFinished());
    run(s, 0.8f);  // the last ones were born at 0.5 s and live 1 s
    EXPECT_EQ(s.count(), 0u);
    EXPECT_TRUE(s.isFinished());
    run(s, 1.0f);
    EXPECT_EQ(s.count(), 0u);
}

TEST(ParticleSystem, DurationChangedAfterStartCountsFromTheStart) {
    ParticleSystem s(baseConfig(), 1);  // for ever
    run(s, 0.2f);
    s.setDuration(0.5f);
    run(s, 0.3f);
    EXPECT_FALSE(s.isEmitting());
    const size_t born = s.count();
    EXPECT_NEAR(double(born), 50, 1);
}

TEST(ParticleSystem, StopKeepsLiveParticlesUntilTheyDie) {
    EmitterConfig c = baseConfig();
    c.lifespan = {0.5f, 0};
    ParticleSystem s(c, 1);
    run(s, 0.3f);
    const size_t live = s.count();
    ASSERT_EQ(live, 30u);
    s.stop();
    run(s, 0.1f);
    EXPECT_EQ(s.count(), live);
    run(s, 0.5f);
    EXPECT_TRUE(s.isFinished());
}

TEST(ParticleSystem, RestartDropsParticlesAndEmitsAgain) {
    EmitterConfig c = baseConfig();
    c.duration = 0.2f;
    ParticleSystem s(c, 5);
    run(s, 2.0f);
    ASSERT_TRUE(s.isFinished());
    s.restart();
    EXPECT_EQ(s.count(), 0u);
    EXPECT_TRUE(s.isEmitting());
    run(s, 0.2f);
    EXPECT_EQ(s.count(), 20u);
    EXPECT_FALSE(s.isEmitting());
    // Restarting while particles live removes them at once.
    s.restart();
    EXPECT_EQ(s.count(), 0u);
}

TEST(ParticleSystem, NeverMoreThanMaxParticles) {
    EmitterConfig c = baseConfig();
    c.maxParticles = 10;
    c.emissionRate = 1e30f;
    ParticleSystem s(c, 1);
    for (int i = 0; i < 30; ++i) {
        s.update(kFrame, {});
        ASSERT_LE(s.count(), 10u);
    }
    EXPECT_EQ(s.count(), 10u);
    s.update(1000.0f, {});  // a huge step must not hang or overflow
    EXPECT_EQ(s.count(), 10u);
}

TEST(ParticleSystem, EmptySystemNeverEmits) {
    ParticleSystem s;
    run(s, 1.0f);
    s.restart();
    run(s, 1.0f);
    EXPECT_EQ(s.count(), 0u);
    EXPECT_TRUE(s.isFinished());
}

// One particle, no spread: its motion and its look over its life can be worked out by hand.
EmitterConfig singleParticle() {
    EmitterConfig c;
    c.maxParticles = 1;
    c.lifespan = {2.0f, 0};
    c.emissionRate = 1000;
    c.startSize = {10, 0};
    c.finishSize = Spread{30, 0};
    c.startColor[0] = {1, 0};
    c.finishColor[0] = Spread{0, 0};
    c.startColor[3] = {1, 0};
    c.finishColor[3] = Spread{0.5f, 0};
    c.rotationStart = {0, 0};
    c.rotationEnd = Spread{90, 0};
    return c;
}

TEST(ParticleSystem, MovesAlongItsAngleAndChangesOverItsLife) {
    EmitterConfig c = singleParticle();
    c.speed = {60, 0};
    c.angle = {90, 0};  // straight up
    ParticleSystem s(c, 1);
    s.update(kFrame, {});  // born at the end of this frame
    ASSERT_EQ(s.count(), 1u);
    for (int i = 0; i < 60; ++i) s.update(kFrame, {});  // one second of life
    const ParticleState& p = s.particles()[0];
    EXPECT_NEAR(p.position.x, 0, 1e-3);
    EXPECT_NEAR(p.position.y, 60, 1e-2);
    EXPECT_NEAR(p.size, 20, 1e-3);
    EXPECT_NEAR(p.color[0], 0.5, 1e-4);
    EXPECT_NEAR(p.color[3], 0.75, 1e-4);
    EXPECT_NEAR(p.rotation, 45, 1e-3);
}

TEST(ParticleSystem, GravityRadialAndTangentialAccelerations) {
    struct Case {
        const char* name;
        float gravityY, radial, tangential;
        Vec2 start;  // a box of zero height puts the particle on the x axis
        Vec2 direction;  // which way it must have drifted
    };
    const Case cases[] = {
        {"gravity down", -100, 0, 0, {0, 0}, {0, -1}},
        {"radial outward", 0, 100, 0, {10, 0}, {1, 0}},
        {"radial inward", 0, -100, 0, {10, 0}, {-1, 0}},
        {"tangential counter-clockwise", 0, 0, 100, {10, 0}, {0, 1}},
    };
    for (const Case& k : cases) {
        EmitterConfig c = singleParticle();
        c.gravityY = k.gravityY;
        c.radialAcceleration = {k.radial, 0};
        c.tangentialAcceleration = {k.tangential, 0};
        c.shape = EmitterShape::Box;
        c.boxHalfWidth = k.start.x;  // x in [−10, 10]: mirrored runs below keep the sign test fair
        ParticleSystem s(c, 3);
        s.update(kFrame, {});
        ASSERT_EQ(s.count(), 1u) << k.name;
        const Vec2 born = s.particles()[0].position;
        run(s, 0.5f);
        Vec2 moved = s.particles()[0].position - born;
        // Outward / counter-clockwise are relative to where the particle sits: mirror for x < 0.
        if (born.x < 0) moved = {-moved.x, -moved.y};
        const float along = moved.x * k.direction.x + moved.y * k.direction.y;
        const float across = moved.x * k.direction.y - moved.y * k.direction.x;
        EXPECT_GT(along, 1.0f) << k.name;
        EXPECT_LT(std::fabs(across), along / 2) << k.name;
    }
}

TEST(ParticleSystem, QuadsArePlacedTintedAndPremultiplied) {
    EmitterConfig c = singleParticle();
    c.finishColor[0].reset();
    c.finishColor[3].reset();
    c.finishSize.reset();
    c.rotationEnd.reset();
    c.startColor[3] = {0.5f, 0};
    ParticleSystem s(c, 1);
    s.update(kFrame, {0, 0});
    std::vector<Vertex> v;
    s.appendQuads(v, Affine::translation(100, 200), Affine::identity(), {0, 0}, {1, 1, 1, 1}, 1.0f);
    ASSERT_EQ(v.size(), 4u);
    // bl, br, tl, tr of a 10-point square round (100, 200); v = 0 at the picture's top.
    const float expected[4][4] = {{95, 195, 0, 1}, {105, 195, 1, 1}, {95, 205, 0, 0}, {105, 205, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(v[k].x, expected[k][0], 1e-3) << k;
        EXPECT_NEAR(v[k].y, expected[k][1], 1e-3) << k;
        EXPECT_EQ(v[k].u, expected[k][2]) << k;
        EXPECT_EQ(v[k].v, expected[k][3]) << k;
    }
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(v[0].r, 128);  // red 1 × alpha 0.5
    EXPECT_EQ(v[0].g, 128);
    v.clear();
    s.appendQuads(v, Affine::identity(), Affine::identity(), {0, 0}, {1, 0, 1, 1}, 0.5f);
    EXPECT_EQ(v[0].a, 64);
    EXPECT_EQ(v[0].g, 0);  // tinted away
}

TEST(ParticleSystem, FreeParticlesStayWhereTheyWereBornRelativeOnesFollow) {
    for (ParticlePositionType type : {ParticlePositionType::Free, ParticlePositionType::Relative}) {
        EmitterConfig c = singleParticle();
        c.positionType = type;
        ParticleSystem s(c, 1);
        s.update(kFrame, {10, 10});  // born with the emitter at (10, 10)
        // The emitter has moved to (50, 10) and is drawn there at double scale.
        const Affine local = Affine::translation(50, 10) * Affine::scaling(2, 2);
        std::vector<Vertex> v;
        s.appendQuads(v, local, local, {50, 10}, {1, 1, 1, 1}, 1);
        ASSERT_EQ(v.size(), 4u);
        const float centreX = (v[0].x + v[3].x) / 2;
        EXPECT_NEAR(centreX, type == ParticlePositionType::Free ? 10 : 50, 1e-3);
    }
}

}  // namespace
}  // namespace engine
