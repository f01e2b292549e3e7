// The celebration layer: bursts fire after their delay, a pending burst of the same kind is
// re-armed, and both kinds share one burst position.
#include "shell/Particle.h"

#include <algorithm>

#include "engine/fx/emitter.h"
#include "overlay_fixture.h"

namespace overlays_test {
namespace {

// Adds the layer under test to the host at z-order 100. The layer belongs to the host scene, so a
// test that calls startHost() again must create and add a new one, as the old pointer no longer
// counts.
class ParticleTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        layer = Particle::create();
        host->addChild(layer, 100);
    }
    // Collects the emitters afresh on each call, in child order, so callers can check both how
    // many bursts have fired and which came first.
    std::vector<engine::Emitter*> emitters() const {
        std::vector<engine::Emitter*> out;
        for (const auto& child : layer->getChildren())
            if (auto* e = dynamic_cast<engine::Emitter*>(child.get())) out.push_back(e);
        return out;
    }

    Particle* layer = nullptr;
};

constexpr const char* kBigFile = "success (6).plist";
constexpr const char* kSmallFile = "fruit.plist";
constexpr const char* kBigSound = "success_particle_1.mp3";
constexpr const char* kSmallSound = "success_particle_4.mp3";

TEST_F(ParticleTest, EachKindFiresItsEmitterAndSoundAfterTheDelay) {
    struct Case {
        bool levelComplete;
        float delay;
        const char* file;
        const char* sound;
    };
    for (const Case& c : {Case{true, 0.5f, kBigFile, kBigSound}, Case{false, 0.0f, kSmallFile, kSmallSound}}) {
        SCOPED_TRACE(c.file);
        startHost();
        layer = Particle::create();
        host->addChild(layer, 100);
        EXPECT_TRUE(layer->getChildren().empty());  // shows nothing until asked

        layer->showParticle({300, 200}, c.levelComplete, c.delay);
        // Due in the first frame that reaches the delay; a delay of 0 fires on the next frame.
        const int dueFrame = std::max(1, int(std::lround(c.delay * 60)));
        // For the big burst 0.5 × 60 gives frame 30, so 29 frames pass with nothing shown and the
        // next one fires. For the small burst 0 is raised to 1, so no frame passes here.
        frames(dueFrame - 1);
        EXPECT_TRUE(emitters().empty());
        frames(1);
        ASSERT_EQ(emitters().size(), 1u);
        engine::Emitter* e = emitters()[0];
        EXPECT_EQ(e->getFile(), c.file);
        EXPECT_EQ(e->getPosition(), engine::Vec2(300, 200));
        EXPECT_FLOAT_EQ(e->getDuration(), 0.5f);
        EXPECT_EQ(e->getLocalZOrder(), 0);
        EXPECT_EQ(played(c.sound), 1);

        seconds(10);  // finished emitters stay in the layer
        EXPECT_EQ(emitters().size(), 1u);
        EXPECT_FALSE(e->isActive());
    }
}

TEST_F(ParticleTest, ASecondCallOfTheSameKindReArmsTheBurstAtItsPosition) {
    layer->showParticle({100, 100}, false, 1.0f);
    seconds(0.5f);
    layer->showParticle({700, 500}, false, 1.0f);
    seconds(0.75f);  // past the first call's time
    EXPECT_TRUE(emitters().empty());
    seconds(0.3f);
    ASSERT_EQ(emitters().size(), 1u);
    EXPECT_EQ(emitters()[0]->getPosition(), engine::Vec2(700, 500));
    // The extra wait would let a leftover first burst show itself; a single sound proves that the
    // second call replaced it.
    seconds(2);
    EXPECT_EQ(played(kSmallSound), 1);
}

// The small burst is due at 0.5 s and the big one at 1.0 s, so the small emitter is the first
// child although it was asked for last. The big one also appears at (700, 500), not at its own
// (100, 100).
TEST_F(ParticleTest, PendingBigAndSmallBurstsShareTheLatestPosition) {
    layer->showParticle({100, 100}, true, 1.0f);
    layer->showParticle({700, 500}, false, 0.5f);
    seconds(1.1f);
    ASSERT_EQ(emitters().size(), 2u);
    for (engine::Emitter* e : emitters()) EXPECT_EQ(e->getPosition(), engine::Vec2(700, 500)) << e->getFile();
    EXPECT_EQ(emitters()[0]->getFile(), kSmallFile);
    EXPECT_EQ(emitters()[1]->getFile(), kBigFile);
}

TEST_F(ParticleTest, CreationSwitchesInputOn) {
    engine::EventDispatcher& dispatcher = engine::Director::instance().getEventDispatcher();
    // Turned off first, so that the check below can only pass if create() itself turns input back
    // on; the layer is never added to a scene.
    dispatcher.setEnabled(false);
    Particle::create();
    EXPECT_TRUE(dispatcher.isEnabled());
}

}  // namespace
}  // namespace overlays_test
