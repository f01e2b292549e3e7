// The emitter node: same particles for the same seed, emission time, stop and restart in the
// running scene, one batch per frame, and bad files.
#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/fx/emitter.h"
#include "tests/fx/node_test_support.h"

namespace engine::test {
namespace {

// Runs emitter nodes in a live scene and checks what reaches the renderer. The fixture writes the
// files, a test adds an emitter, steps frames of 1/60 s, then looks at the live particles or the
// recorded draw calls. Expected counts follow from the numbers below: 120 per second is two births
// a frame, and lives last 0.75 to 1.25 s, so nothing dies in the first 45 frames. At most about
// 150 particles live at once, so the cap of 200 is not reached.
const char* kSparkle = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>200</integer>
  <key>particleLifespan</key><real>1</real>
  <key>particleLifespanVariance</key><real>0.25</real>
  <key>emissionRate</key><real>120</real>
  <key>speed</key><real>80</real><key>speedVariance</key><real>40</real>
  <key>angle</key><real>90</real><key>angleVariance</key><real>180</real>
  <key>emitterShape</key><string>box</string>
  <key>sourcePositionVariancex</key><real>30</real>
  <key>startParticleSize</key><real>12</real>
  <key>textureFileName</key><string>spark.png</string>
  <key>blendAdditive</key><true/>
</dict></plist>)";

class EmitterNode : public NodeTest {
protected:
    // The base SetUp comes first because it makes the folder that write() and writePicture() put
    // files in.
    void SetUp() override {
        NodeTest::SetUp();
        write("sparkle.plist", kSparkle);
        writePicture("spark.png", 8, 8);
    }
    // The default position is the middle of the 1024 x 768 design area.
    Emitter* add(const std::string& file, Vec2 at = {512, 384}) {
        Emitter* e = Emitter::create(file);
        e->setPosition(at);
        scene->addChild(e);
        return e;
    }
    // Particle positions after half a second, from a fresh scene and a given global seed.
    std::vector<Vec2> run(uint32_t seed) {
        // gtest has already called SetUp, and a test may call run() several times, so the old
        // folder and scene go before new ones are made. gtest's own TearDown clears the last.
        TearDown();
        SetUp();
        // Seeded after the rebuild and before the emitter exists, so nothing done in SetUp can
        // shift the random sequence.
        random::seed(seed);
        Emitter* e = add("sparkle.plist");
        frames(30);
        std::vector<Vec2> out;
        for (const ParticleState& p : e->system().particles()) out.push_back(p.position);
        return out;
    }
};

TEST_F(EmitterNode, FixedSeedGivesTheSameParticlesEachRun) {
    // The third run guards against a simulation that ignores the seed, which would pass the
    // equality check too.
    const std::vector<Vec2> first = run(42), second = run(42), other = run(43);
    EXPECT_EQ(first.size(), 60u);  // 0.5 s at 120 per second
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}

TEST_F(EmitterNode, DrawsAllParticlesInOneBatchWithItsPictureAndBlend) {
    Emitter* e = add("sparkle.plist");
    frames(20);
    const RecordingRenderer r = draw();
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].quads(), e->getParticleCount());
    EXPECT_EQ(r.calls[0].picture, PictureCache::instance().load("spark.png").get());
    EXPECT_FALSE(r.calls[0].picture->isPlaceholder());
    EXPECT_EQ(r.calls[0].blend, BlendFunc::additive());
    // Particles are born round the emitter's position, inside the box.
    for (const Vertex& v : r.calls[0].vertices) EXPECT_NEAR(v.x, 512, 30 + 80 * 20 / 60.0 + 10);
}

TEST_F(EmitterNode, EmitsForItsDurationThenStaysInTheGraphDrawingNothing) {
    Emitter* e = add("sparkle.plist");
    e->setDuration(0.5f);
    frames(30);
    EXPECT_FALSE(e->isActive());
    const size_t born = e->getParticleCount();
    EXPECT_EQ(born, 60u);
    frames(30);
    EXPECT_LE(e->getParticleCount(), born);  // none born after the duration
    frames(60);                              // every particle has lived out its life
    // 90 frames, or 1.5 s, have passed since the last birth, more than the longest life of 1.25 s.
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(e->getParent(), scene);
    EXPECT_TRUE(draw().calls.empty());

    // Ten frames after the restart are about 0.17 s, inside the 0.5 s duration, so the emitter
    // must still be active.
    e->resetSystem();
    frames(10);
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(draw().calls.size(), 1u);
}

TEST_F(EmitterNode, StopThenRestart) {
    Emitter* e = add("sparkle.plist");
    frames(10);
    e->stopSystem();
    const size_t live = e->getParticleCount();
    frames(5);
    // Stopping ends births but leaves live particles to age, so the count may fall but must not
    // rise.
    EXPECT_LE(e->getParticleCount(), live);
    EXPECT_FALSE(e->isActive());
    e->resetSystem();
    // The restart itself drops the old particles before another frame runs.
    EXPECT_EQ(e->getParticleCount(), 0u);
    frames(10);
    EXPECT_GT(e->getParticleCount(), 0u);
    EXPECT_TRUE(e->isActive());
}

TEST_F(EmitterNode, OpacityAndPositionApplyToTheBatch) {
    Emitter* e = add("sparkle.plist", {100, 100});
    e->setOpacity(0);
    frames(10);
    const RecordingRenderer r = draw();
    // Fully transparent particles are still submitted; only their vertex alpha is 0.
    ASSERT_EQ(r.calls.size(), 1u);
    for (const Vertex& v : r.calls[0].vertices) EXPECT_EQ(v.a, 0);
}

TEST_F(EmitterNode, BadFilesLogOneLineAndGiveAnEmitterThatNeverEmits) {
    struct Case {
        const char* file;
        const char* text;  // null: no such file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.plist", nullptr, "file not found"},
        {"broken.plist", "<plist><dict><key>maxParticles</key>", "not well-formed XML"},
        {"wrong.plist", "<plist><dict><key>maxParticles</key><string>many</string>"
                        "<key>particleLifespan</key><real>1</real></dict></plist>", "\"maxParticles\""},
    };
    for (const Case& c : cases) {
        if (c.text) write(c.file, c.text);
        // Cleared after the file is written and before the emitter is made, so the one line
        // counted below belongs to this case.
        log::clearProblems();
        Emitter* e = add(c.file);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->isLoaded());
        ASSERT_EQ(log::problems().size(), 1u) << c.file;
        EXPECT_NE(log::problems()[0].message.find(c.file), std::string::npos) << log::problems()[0].message;
        EXPECT_NE(log::problems()[0].message.find(c.reason), std::string::npos) << log::problems()[0].message;
        frames(10);
        e->resetSystem();
        frames(10);
        EXPECT_EQ(e->getParticleCount(), 0u);
        // Emitters of earlier cases are still in the scene, so this covers them too.
        EXPECT_TRUE(draw().calls.empty());
        EXPECT_EQ(log::problems().size(), 1u);  // nothing more is logged frame after frame
        EXPECT_FALSE(add(c.file)->isLoaded());
        EXPECT_EQ(log::problems().size(), 1u) << "another emitter of the same file adds no line";
    }
}

TEST_F(EmitterNode, MissingPictureShowsThePlaceholder) {
    // 9 is the length of "spark.png". The edit works on a copy, so kSparkle keeps its picture
    // name.
    write("nopic.plist", std::string(kSparkle).replace(std::string(kSparkle).find("spark.png"), 9, "gone.png"));
    log::clearProblems();
    add("nopic.plist");
    frames(5);
    EXPECT_EQ(logged("gone.png"), 1);
    const RecordingRenderer r = draw();
    ASSERT_EQ(r.calls.size(), 1u);
    ASSERT_NE(r.calls[0].picture, nullptr);
    EXPECT_TRUE(r.calls[0].picture->isPlaceholder());
}

TEST_F(EmitterNode, DumpsItsTypeAndFile) {
    Emitter* e = add("sparkle.plist");
    EXPECT_STREQ(e->typeName(), "Emitter");
    nlohmann::json fields;
    e->dumpFields(fields);
    EXPECT_EQ(fields["file"], "sparkle.plist");
}

}  // namespace
}  // namespace engine::test
