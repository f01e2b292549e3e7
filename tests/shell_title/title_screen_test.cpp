// The launch and the title screen: first scene and globals, the play button, the sound switch
// and the back key.
#include <nlohmann/json.hpp>

#include "app/GameApplication.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using engine::Vec2;

constexpr Vec2 kSoundButton{60, 618};
constexpr Vec2 kPlayButtonGrown{664, 293};

class TitleScreen : public ShellTest {
protected:
    void TearDown() override {
        destroyGameApplication();
        ShellTest::TearDown();
    }
    engine::Sprite* playButton() { return sprite("MainScreen_Play.png"); }
    engine::Sprite* soundButton() {
        engine::Sprite* on = sprite("sound-on.png");
        return on ? on : sprite("sound-off.png");
    }
};

TEST_F(TitleScreen, LaunchRunsTheTitleWithTheInitialGlobals) {
    GameApplication* app = createGameApplication();
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    frames(30);

    EXPECT_EQ(runningScene(), "MainScreen");
    EXPECT_TRUE(inputOn());
    EXPECT_FLOAT_EQ(director().getAnimationInterval(), 1.0f / 60.0f);
    EXPECT_EQ(director().getWinSize(), (engine::Size{1024, 768}));
    // The title reads the globals but changes none of them.
    const nlohmann::json initial = {
        {"whichLevel", 4},          {"whichPaintCategory", 1},    {"whichPaintNo", 1},
        {"isGameLoaded", false},    {"lvlPosY", 0.0},             {"isfromLevelScreen", false},
        {"isPopup", false},         {"isActivityDone", false},    {"isVolumeOff", false},
        {"whichCountNoCategory", 0}, {"whichJigsawCategory", 0},  {"whichSpotDiffCategory", 0},
        {"whichFoodCook", 0},       {"isCookView", false},        {"isFoodCook", false},
        {"isBoardPainted", false},  {"isPaintOpen", false},       {"isPhase5DrawingViewOpen", false},
    };
    EXPECT_EQ(game_state::toJson(), initial);
    EXPECT_TRUE(musicOn());
    EXPECT_TRUE(sound->music().loop);
    EXPECT_FLOAT_EQ(sound->getBackgroundMusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 1.0f);
}

TEST_F(TitleScreen, PlayButtonCannotBeHitUntilItHasGrown) {
    start("MainScreen");
    ASSERT_NE(playButton(), nullptr);
    // During the first half second the button sits at scale 0: its box is empty.
    seconds(0.3f);
    EXPECT_EQ(playButton()->getBoundingBox().size.width, 0);
    tap({664, 203});
    tap(kPlayButtonGrown);
    seconds(1.0f);
    EXPECT_EQ(played("success_particle_4.mp3"), 0);
    EXPECT_EQ(levelScreensBuilt, 0);
    EXPECT_EQ(runningScene(), "MainScreen");

    tap(onScreen(playButton()));
    EXPECT_EQ(played("success_particle_4.mp3"), 1);
    EXPECT_EQ(levelScreensBuilt, 1);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_TRUE(inputOn());
}

// Two taps on the play button start one scene change, whether the second lands a frame later
// or in the same frame (before the fade has switched input off).
class TitlePlayTwice : public TitleScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(TitlePlayTwice, OpensTheMapOnce) {
    start("MainScreen");
    seconds(1.5f);
    if (GetParam()) {
        for (int i = 0; i < 2; ++i) {
            director().touchDown(0, kPlayButtonGrown);
            director().touchUp(0, kPlayButtonGrown);
        }
        frames(1);
    } else {
        tap(kPlayButtonGrown);
        tap(kPlayButtonGrown);
    }
    seconds(0.6f);
    EXPECT_EQ(levelScreensBuilt, 1);
    EXPECT_EQ(played("success_particle_4.mp3"), 1);
    EXPECT_EQ(runningScene(), "LevelScreen");
    // The map that runs is the first of the run: it still glides into place.
    EXPECT_GT(runningLayer()->getChildren().front()->getNumberOfRunningActions(), 0);
}

INSTANTIATE_TEST_SUITE_P(SecondTap, TitlePlayTwice, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "SameFrame" : "NextFrame"; });

TEST_F(TitleScreen, SoundSwitchTogglesOnEveryTap) {
    start("MainScreen");
    struct After {
        bool off;
        const char* picture;
        bool musicPlaying;
        float musicVolume, effectsVolume;
        int clicks;  // "buttons.mp3" is heard only when the sound comes back on
    };
    const After taps[] = {
        {true, "sound-off.png", false, 0, 0, 0},
        {false, "sound-on.png", true, 0.2f, 1, 1},
        {true, "sound-off.png", false, 0, 0, 1},
        {false, "sound-on.png", true, 0.2f, 1, 2},
    };
    for (size_t i = 0; i < std::size(taps); ++i) {
        SCOPED_TRACE("tap " + std::to_string(i + 1));
        tap(kSoundButton);  // taps follow each other frame after frame: no throttling
        EXPECT_EQ(isVolumeOff, taps[i].off);
        EXPECT_EQ(soundButton()->getPicture()->fileName(), taps[i].picture);
        EXPECT_EQ(musicOn(), taps[i].musicPlaying);
        EXPECT_FLOAT_EQ(sound->getBackgroundMusicVolume(), taps[i].musicVolume);
        EXPECT_FLOAT_EQ(sound->getEffectsVolume(), taps[i].effectsVolume);
        EXPECT_EQ(played("buttons.mp3"), taps[i].clicks);
    }
    EXPECT_EQ(levelScreensBuilt, 0);
}

TEST_F(TitleScreen, SoundOffSilencesLaterScenes) {
    start("MainScreen");
    tap(kSoundButton);
    seconds(1.5f);
    tap(kPlayButtonGrown);
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "LevelScreen");
    seconds(2.5f);  // the first visit's glide

    tap(onScreen(sprite("LS_House3.png")));
    seconds(1.0f);
    ASSERT_EQ(runningScene(), "Phase6_CanteenView");
    seconds(7.0f);  // the story voice and the entry voice have played
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0);
    EXPECT_FALSE(musicOn());
    ASSERT_GT(played("select level.mp3"), 0);
    for (const auto& effect : sound->effects()) EXPECT_EQ(sound->effectiveVolume(effect), 0) << effect.file;

    // Back on the title the switch still shows off, and the music stays stopped.
    key(engine::kKeyBack);
    seconds(0.6f);
    key(engine::kKeyBack);
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "MainScreen");
    EXPECT_EQ(soundButton()->getPicture()->fileName(), "sound-off.png");
    EXPECT_FALSE(musicOn());
    EXPECT_FLOAT_EQ(sound->getEffectsVolume(), 0);
}

TEST_F(TitleScreen, BackKeyEndsTheApplication) {
    start("MainScreen");
    tap(kSoundButton);
    tap(kSoundButton);  // on again: "buttons.mp3" is playing
    ASSERT_EQ(played("buttons.mp3"), 1);
    key(engine::kKeyBack);
    EXPECT_TRUE(director().hasEnded());
    EXPECT_FALSE(musicOn());
    EXPECT_TRUE(allEffectsStopped());
    EXPECT_EQ(levelScreensBuilt, 0);
}

}  // namespace
}  // namespace shell_test
