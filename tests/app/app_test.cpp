// The application object: launch, the single instance, background and foreground.
#include "app/GameApplication.h"
#include "app_fixture.h"

namespace {

using AppTest = GameTest;

TEST_F(AppTest, LaunchConfiguresTheViewAndRunsTheTitleWithTheInitialGlobals) {
    GameApplication* app = createGameApplication();
    app->initGLContextAttrs();
    const auto attrs = engine::Application::contextAttributes();
    // The sum is what is checked: 32 bits over the four colour channels together.
    EXPECT_EQ(attrs.red + attrs.green + attrs.blue + attrs.alpha, 32);
    EXPECT_EQ(attrs.depth, 24);
    EXPECT_EQ(attrs.stencil, 8);
    EXPECT_EQ(attrs.samples, 0);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(engine::Director::instance().getWinSize(), engine::Size(1024, 768));
    EXPECT_FLOAT_EQ(engine::Director::instance().getAnimationInterval(), 1.0f / 60.0f);
    // Six frames, enough for the title scene to be the running one.
    seconds(0.1f);
    EXPECT_EQ(runningLayer(), "MainScreen");
    // The first scene comes up without a fade, unlike a scene change that is given a fade time.
    EXPECT_FALSE(engine::Director::instance().isInTransition());
    const auto globals = game_state::toJson();
    EXPECT_EQ(globals["whichLevel"], 4);
    EXPECT_EQ(globals["whichPaintCategory"], 1);
    EXPECT_EQ(globals["isVolumeOff"], false);
    destroyGameApplication();
}

// The second object is made without destroying the first. From then on both accessors must give
// the second, and a single destroy leaves no instance at all.
TEST_F(AppTest, ASecondStartUpReplacesTheApplicationObject) {
    GameApplication* first = createGameApplication();
    EXPECT_EQ(engine::Application::getInstance(), first);
    GameApplication* second = createGameApplication();
    EXPECT_EQ(gameApplication(), second);
    EXPECT_EQ(engine::Application::getInstance(), second);
    destroyGameApplication();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST_F(AppTest, BackgroundPausesLoopAndSoundAndTheForegroundResumesThem) {
    GameApplication* app = createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    seconds(1);
    whichLevel = 6;  // a choice made before going away survives the trip
    // Looped, so it cannot run out by itself during the test; silence below can come from the
    // pause alone.
    const unsigned voice = engine::audio().playEffect("buttons.mp3", true);
    app->applicationDidEnterBackground();
    // Read after the pause: the 120 stepFrame calls that follow must not add to it.
    const uint64_t frame = engine::Director::instance().getFrameCount();
    seconds(2);
    EXPECT_EQ(engine::Director::instance().getFrameCount(), frame);
    EXPECT_FALSE(engine::audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(engine::audio().isEffectPlaying(voice));
    app->applicationWillEnterForeground();
    seconds(0.5f);
    // Half a second is 30 frames; the 120 steps made in the background are not caught up.
    EXPECT_EQ(engine::Director::instance().getFrameCount(), frame + 30);
    EXPECT_TRUE(engine::audio().isBackgroundMusicPlaying());
    // The id from before the pause still answers, so the voice was resumed and not started anew.
    EXPECT_TRUE(engine::audio().isEffectPlaying(voice));
    EXPECT_EQ(whichLevel, 6);
    EXPECT_EQ(runningLayer(), "MainScreen");
    destroyGameApplication();
}

}  // namespace
