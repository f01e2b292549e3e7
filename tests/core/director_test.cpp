/*
 * Drives the director frame by frame to check scene changes, transitions, pausing and the mapping
 * from window pixels to design points. A replacement waits for the end of the frame, so the tests
 * call replaceScene, step a frame and then look at the result. The death of the old scene is seen
 * through a flag set by one of its layers, and the fade through a renderer that keeps the last
 * alpha it was given. Durations turn into frame counts at 60 frames a second.
 */
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "fixture.h"

namespace engine::test {
namespace {

using DirectorTest = EngineTest;

// A layer that notes when it is destroyed.
struct Watched : Layer {
    // Points at a bool in the test, which must outlive the layer because the destructor writes
    // through it.
    bool* destroyed = nullptr;
    ~Watched() override {
        if (destroyed) *destroyed = true;
    }
};

Scene* watchedScene(bool* destroyed) {
    Scene* s = Scene::create();
    auto* layer = Node::make<Watched>();
    layer->destroyed = destroyed;
    s->addChild(layer);
    return s;
}

TEST_F(DirectorTest, ImmediateReplacementTakesEffectAtTheFrameEnd) {
    bool oldGone = false;
    Scene* old = watchedScene(&oldGone);
    director().replaceScene(old);
    frames(1);
    ASSERT_EQ(director().getRunningScene(), old);
    Scene* next = Scene::create();
    Node* probe = Node::create();
    next->addChild(probe);
    probe->runAction(MoveBy::create(0.5f, {30, 0}));  // waits until the scene enters
    director().replaceScene(next);
    EXPECT_EQ(director().getRunningScene(), old);
    frames(1);
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(probe->getPosition(), Vec2(0, 0));  // ticks from the next frame
    // 30 frames of 1/60 s make up the 0.5 s of the move.
    frames(30);
    EXPECT_EQ(probe->getPosition(), Vec2(30, 0));
}

TEST_F(DirectorTest, SceneReplacedFromATouchHandlerStaysValidThroughTheHandler) {
    bool oldGone = false;
    Scene* old = watchedScene(&oldGone);
    director().replaceScene(old);
    frames(1);
    Layer* layer = old->mainLayer();
    int handled = 0;
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [&, layer](const std::vector<Touch*>&, Event*) {
        // The listener hangs on a layer of the scene being replaced, so destroying that scene at
        // once would take the layer away beneath the running lambda.
        Director::instance().replaceScene(Scene::create());
        layer->setTag(5);  // the layer is still alive here
        ++handled;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, layer);
    director().touchDown(0, {1, 1});
    frames(1);
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(oldGone);
}

struct TransitionCase {
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing and
    // convert to it.
    Scene* (*wrap)(Scene*);
};

TEST_F(DirectorTest, TransitionsTurnInputOffForTheirLengthAndOnAfter) {
    const TransitionCase cases[] = {
        {"fade via black", [](Scene* s) -> Scene* { return TransitionFade::create(0.5f, s); }},
        {"cross-fade", [](Scene* s) -> Scene* { return TransitionCrossFade::create(0.5f, s); }},
        {"zoom-flip", [](Scene* s) -> Scene* { return TransitionZoomFlipX::create(0.5f, s); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool oldGone = false;
        director().replaceScene(watchedScene(&oldGone));
        frames(1);
        oldGone = false;
        director().getEventDispatcher().setEnabled(false);  // the old scene left input off
        Scene* incoming = Scene::create();
        Node* clock = Node::create();
        incoming->addChild(clock);
        bool ticked = false;
        clock->scheduleOnce([&](float) { ticked = true; }, 0.1f, "tick");
        director().replaceScene(c.wrap(incoming));
        // The change takes effect at the end of this frame; the 0.5 s of the transition are the 30
        // frames after it, stepped below as 6 and 24.
        frames(1);
        // The incoming scene counts as running from the start, not the transition object that
        // wraps it.
        EXPECT_EQ(director().getRunningScene(), incoming);
        EXPECT_TRUE(director().isInTransition());
        EXPECT_FALSE(director().getEventDispatcher().isEnabled());
        // The tick is due after 0.1 s, which is the sixth of these frames.
        frames(6);
        EXPECT_TRUE(ticked) << "the incoming scene's timeline starts with the transition";
        EXPECT_FALSE(oldGone) << "the outgoing scene draws until the end";
        frames(24);
        EXPECT_FALSE(director().isInTransition());
        EXPECT_TRUE(oldGone);
        // Input was already off when the transition began, so the end must switch it on and not
        // merely restore the earlier state.
        EXPECT_TRUE(director().getEventDispatcher().isEnabled());
    }
}

// Draws nothing, but records what would be drawn.
struct CountingRenderer : Renderer {
    int quads = 0;
    float lastAlpha = -1;
    void drawQuads(Picture*, BlendFunc, const Vertex* v, size_t n) override {
        quads += int(n);
        // Later calls overwrite this, so after a frame it holds the alpha of the last draw call,
        // scaled from 0..255 to 0..1. The call must pass at least one vertex.
        lastAlpha = v[0].a / 255.0f;
    }
};

TEST_F(DirectorTest, FadeViaBlackDarkensThenBrightens) {
    CountingRenderer r;
    director().setRenderer(&r);
    director().replaceScene(TransitionFade::create(1.0f, Scene::create()));
    frames(1);
    std::vector<float> black;
    // Samples after 15, 30, 45 and 60 frames of a 1 s fade. The fourth, at t = 1, is counted but
    // its alpha is not compared.
    for (int i = 0; i < 60; i += 15) {
        frames(15);
        black.push_back(r.lastAlpha);
    }
    // The renderer is a local of this test, so it is detached before the first ASSERT, which could
    // return early.
    director().setRenderer(nullptr);
    ASSERT_EQ(black.size(), 4u);
    EXPECT_NEAR(black[0], 0.5f, 0.05f);   // t = 0.25
    EXPECT_NEAR(black[1], 1.0f, 0.05f);   // t = 0.5: fully black
    EXPECT_NEAR(black[2], 0.5f, 0.05f);   // t = 0.75
}

TEST_F(DirectorTest, PauseStopsTheClockAndEndStopsTheLoop) {
    const uint64_t start = director().getFrameCount();
    director().pause();
    frames(10);
    // Frames stepped while paused do not count, so the number is the same after ten of them.
    EXPECT_EQ(director().getFrameCount(), start);
    director().resume();
    frames(10);
    EXPECT_EQ(director().getFrameCount(), start + 10);
    director().end();
    frames(10);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_EQ(director().getFrameCount(), start + 10);
}

TEST_F(DirectorTest, WindowPixelsMapOntoTheWholeDesignArea) {
    director().setFrameSize(800, 600);
    const Vec2 topLeft = director().pixelsToPoints(0, 0);
    const Vec2 bottomRight = director().pixelsToPoints(800, 600);
    // Pixel y runs down and design y runs up, so pixel row 0 is y = 768. Both axes scale by 1.28
    // here (1024 / 800 and 768 / 600).
    EXPECT_EQ(topLeft, Vec2(0, 768));
    EXPECT_EQ(bottomRight, Vec2(1024, 0));
    EXPECT_EQ(director().getWinSize(), Size(1024, 768));
    // The director is one instance shared by the tests, and the fixture's SetUp does not set the
    // frame size.
    director().setFrameSize(1024, 768);
}

}  // namespace
}  // namespace engine::test
