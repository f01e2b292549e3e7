// The story intro: per-level picture, voice and exit time, the isPopup flag it holds, and what
// the back key, an early removal and a scene change leave behind.
#include "shell/StoryView.h"

#include "engine/core/transition.h"
#include "engine/skeleton/skeleton.h"
#include "overlay_fixture.h"

namespace overlays_test {
namespace {

class StoryViewTest : public OverlayTest {
protected:
    StoryView* addIntro() {
        auto* intro = StoryView::create();
        host->addChild(intro, 100);
        return intro;
    }
    // The frame count after which a callback due `delay` seconds from now has fired.
    static int framesFor(float delay) { return int(std::ceil(delay * 60 - 1e-3)); }

    std::string animationOnTrack1(StoryView* intro) const {
        const engine::TrackEntry* entry = intro->character()->state().current(1);
        return entry && entry->animation ? entry->animation->name : "";
    }
};

TEST_F(StoryViewTest, EachLevelShowsItsPictureAndVoiceAndExitsAtItsDelay) {
    struct Case {
        int level;
        float exitSeconds;  // negative: no exit for a number that is no level
    };
    const Case cases[] = {{1, 4.3f}, {2, 3.2f}, {3, 4.7f},  {4, 4.4f},  {5, 4.5f},
                          {6, 3.2f}, {7, 3.55f}, {8, 5.23f}, {0, -1.0f}, {9, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        startHost();
        whichLevel = c.level;
        StoryView* intro = addIntro();
        EXPECT_TRUE(isPopup);
        EXPECT_EQ(intro->storyPicture()->getPicture()->fileName(), "StoryPopup" + std::to_string(c.level) + ".png");

        frames(framesFor(0.2f));
        ASSERT_EQ(sound->effects().size(), 1u);
        EXPECT_EQ(sound->effects().back().file, "StorySnd" + std::to_string(c.level) + ".mp3");
        EXPECT_EQ(intro->voiceId(), sound->effects().back().id);

        if (c.exitSeconds < 0) {
            seconds(10);
            EXPECT_TRUE(isPopup);
            EXPECT_EQ(intro->character()->getPosition(), engine::Vec2(672, -200));
            continue;
        }
        frames(framesFor(c.exitSeconds) - framesFor(0.2f) - 1);
        EXPECT_TRUE(isPopup) << "one frame before the exit";
        frames(1);
        EXPECT_FALSE(isPopup);
        // The picture pulls in and vanishes; the narrator waits 0.4 s, then walks off in 0.5 s.
        seconds(0.3f);
        EXPECT_FLOAT_EQ(intro->storyPicture()->getScaleX(), 0);
        EXPECT_EQ(intro->character()->getPosition(), engine::Vec2(672, -200));
        seconds(0.7f);
        EXPECT_EQ(intro->character()->getPosition(), engine::Vec2(1200, -200));
        EXPECT_TRUE(intro->backdrop()->isVisible());
        if (intro->character()->isLoaded()) {
            EXPECT_EQ(animationOnTrack1(intro), "idle");
        }
    }
}

TEST_F(StoryViewTest, CreationSilencesEarlierEffectsAndStartsTheLipSync) {
    const unsigned earlier = sound->playEffect("buttons.mp3");
    StoryView* intro = addIntro();
    EXPECT_TRUE(sound->effect(earlier)->stopped);
    EXPECT_EQ(intro->character()->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(intro->character()->getScaleX(), 1.0f);
    if (intro->character()->isLoaded()) {
        EXPECT_EQ(animationOnTrack1(intro), "Lipsing");
    }
}

TEST_F(StoryViewTest, BackKeyCancelsWhatIsPendingAndLeavesIsPopupSet) {
    struct Case {
        int keyCode;
        float at;          // seconds after creation
        bool voicePlayed;  // the voice, due at 0.2 s, has started
        bool exits;
    };
    const Case cases[] = {
        {engine::kKeyBack, 0.1f, false, false},  // before the voice: neither voice nor exit
        {engine::kKeyBack, 2.0f, true, false},   // during the voice: silenced, exit cancelled
        {7, 2.0f, true, true},                   // any other key changes nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyCode) + " at " + std::to_string(c.at));
        startHost();
        whichLevel = 2;
        addIntro();
        seconds(c.at);
        engine::Director::instance().keyReleased(c.keyCode);
        frames(1);
        EXPECT_EQ(host->keys, std::vector<int>{c.keyCode});  // the scene's handler runs too
        seconds(6);
        EXPECT_EQ(played("StorySnd2.mp3"), c.voicePlayed ? 1 : 0);
        if (c.voicePlayed && c.keyCode == engine::kKeyBack) {
            EXPECT_TRUE(sound->effects().back().stopped);
        }
        EXPECT_EQ(isPopup, !c.exits);
    }
}

TEST_F(StoryViewTest, RemovedBeforeItsExitTheVoicePlaysOnAndIsPopupGoesWithIt) {
    whichLevel = 8;
    StoryView* intro = addIntro();
    seconds(1.0f);
    tap(500, 400);
    EXPECT_EQ(host->touchesBegan, 1);  // touches during the intro reach the scene below
    intro->removeFromParent();
    EXPECT_FALSE(isPopup);
    seconds(6);
    EXPECT_FALSE(isPopup);
    ASSERT_EQ(played("StorySnd8.mp3"), 1);
    EXPECT_FALSE(sound->effects().back().stopped);
}

// A scene that goes away while its intro is up (a quick choice, or the back key, which also
// cancels the exit) takes the intro's isPopup with it, so the next scene's settings panel works.
TEST_F(StoryViewTest, ASceneLeftDuringItsIntroLeavesIsPopupClear) {
    for (const bool backKeyFirst : {false, true}) {
        SCOPED_TRACE(backKeyFirst ? "after the back key" : "a quick choice");
        startHost();
        whichLevel = 8;
        addIntro();
        seconds(1.0f);
        if (backKeyFirst) key(engine::kKeyBack);
        ASSERT_TRUE(isPopup);
        router::goTo("LevelScreen", 0.5f);
        frames(1);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_FALSE(isPopup);
        seconds(6);
        EXPECT_FALSE(isPopup);
    }
}

// The intro of the scene coming in keeps its flag when the old scene's intro goes at the end
// of the fade.
TEST_F(StoryViewTest, AnIntroGoingAwayLeavesANewerIntrosFlagAlone) {
    whichLevel = 8;
    StoryView* old = addIntro();
    seconds(1.0f);
    engine::Scene* next = engine::Scene::create();
    auto* nextHost = HostLayer::create();
    next->addChild(nextHost);
    StoryView* fresh = StoryView::create();
    nextHost->addChild(fresh, 100);
    engine::Director::instance().replaceScene(engine::TransitionFade::create(0.5f, next));
    frames(1);
    EXPECT_FALSE(old->isRunning());
    EXPECT_TRUE(isPopup) << "the new intro is still up";
    seconds(1.0f);
    EXPECT_TRUE(isPopup);
    fresh->characterExitEffect();
    EXPECT_FALSE(isPopup);
}

}  // namespace
}  // namespace overlays_test
