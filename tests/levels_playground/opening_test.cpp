// The opening (intro, wind, the mess at 16.3 s), the back key and the settings panel at any moment.
#include <functional>

#include "playground_fixture.h"
#include "shell/StoryView.h"

namespace playground_test {
namespace {

constexpr const char* kEntryVoice = "what a mess! clean up the playground to make it playable for the kids.mp3";
constexpr Mess kMessKinds[] = {Mess::Leaf, Mess::Litter, Mess::FloorDirt, Mess::Grass, Mess::RideDirt, Mess::Dent};

TEST_F(PlaygroundTest, OpeningRunsTheIntroThenTheWindThenShowsTheMess) {
    start();
    const Vec2 windStart = at(level->wind());
    frames(1);
    EXPECT_TRUE(isPopup);
    EXPECT_TRUE(offScreen(level->tool(1)));
    EXPECT_TRUE(offScreen(level->garbageBag()));
    until(5.25f);
    ASSERT_NE(level->storyView(), nullptr);
    EXPECT_FALSE(isPopup);  // the narrator left at 4.3 s
    until(5.35f);
    EXPECT_EQ(level->storyView(), nullptr);
    until(6.25f);
    EXPECT_EQ(at(level->wind()), windStart);
    until(6.5f);
    EXPECT_NE(at(level->wind()), windStart);

    until(16.25f);
    EXPECT_TRUE(level->wind()->isVisible());
    EXPECT_EQ(played(kEntryVoice), 0);
    for (Mess kind : kMessKinds)
        for (int k = 1; k <= level->count(kind); ++k)
            EXPECT_EQ(level->item(kind, k)->isVisible(), kind == Mess::Grass) << int(kind) << " " << k;

    until(16.35f);
    EXPECT_FALSE(level->wind()->isVisible());
    EXPECT_EQ(played(kEntryVoice), 1);
    for (Mess kind : kMessKinds)
        for (int k = 1; k <= level->count(kind); ++k) EXPECT_TRUE(level->item(kind, k)->isVisible());
    EXPECT_FALSE(level->screenDirt()->isVisible());
    // The towel backs up a little, then comes in.
    until(kTowelHome + 0.02f);
    EXPECT_EQ(at(level->tool(1)), level->toolHome(1));
    for (int k = 2; k <= 5; ++k) EXPECT_TRUE(offScreen(level->tool(k)));
}

// Every place a child might touch during the opening: where the tools, the mess and the drop box
// will be. The settings panel's corner is left out: the panel works from the intro's end on.
TEST_F(PlaygroundTest, TouchesBeforeTheMessDoNothing) {
    start();
    auto clearOfPanel = [](Vec2 p) { return p.x > 140 || p.y < 650; };
    std::vector<Vec2> placed;  // where the mess lies now
    for (Mess kind : kMessKinds)
        for (int k = 1; k <= level->count(kind); ++k) placed.push_back(at(level->item(kind, k)));
    std::vector<Vec2> grabs;  // where tools and mess are or will be: tapped and dragged away
    for (int k = 1; k <= 5; ++k) grabs.push_back(level->toolHome(k));
    for (Vec2 p : placed)
        if (clearOfPanel(p)) grabs.push_back(p);
    std::vector<Vec2> taps{dropCentre(), {512, 384}};  // and these are tapped
    for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints; ++k)
        if (clearOfPanel(onScrubPoint(k))) taps.push_back(onScrubPoint(k));

    for (float when : {0.5f, 8.0f}) {
        until(when);
        for (Vec2 spot : taps) tap(spot);
        for (Vec2 spot : grabs) drag(spot, dropCentre(), 4);
    }
    // A touch that starts just before the mess and moves on after it.
    until(16.2f);
    down(level->toolHome(1));
    until(16.6f);
    move(level->toolHome(1) + Vec2{-200, 100});
    up(level->toolHome(1) + Vec2{-200, 100});

    EXPECT_LT(director().getTotalTime(), kTowelHome);
    const auto p = progress();
    EXPECT_EQ(p.stage, 1);
    EXPECT_FALSE(p.dragging);
    EXPECT_EQ(p.activeTool, 0);
    EXPECT_EQ(p.scrubCount + p.leavesDone + p.litterDone + p.floorDirtDone + p.grassDone + p.rideDirtDone + p.dentsDone, 0);
    EXPECT_EQ(played("toolPick.mp3"), 0);
    EXPECT_EQ(played("tool_fly_back.mp3"), 0);
    EXPECT_EQ(played("buttons.mp3"), 0);
    for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints; ++k) EXPECT_NE(level->scrubPoint(k), Vec2(0, 0));
    size_t i = 0;
    for (Mess kind : kMessKinds)
        for (int k = 1; k <= level->count(kind); ++k) EXPECT_EQ(at(level->item(kind, k)), placed[i++]);
    until(kTowelHome + 0.02f);
    EXPECT_EQ(at(level->tool(1)), level->toolHome(1));
}

// --- the back key ---

struct Moment {
    const char* name;
    std::function<void(PlaygroundTest&)> reach;
};

class BackKey : public PlaygroundTest {
public:
    // Callbacks the scene may have pending.
    bool anythingPending() const {
        using P = Phase8_PlayGroundCleanup;
        for (auto fn : {&P::showDirt, &P::EntrySound, &P::removeStoryView, &P::changeSeq, &P::showHint,
                        &P::AudioSound, &P::swingJumperAnimation, &P::redirToLvl, &P::resetSFX, &P::changeLeafOrder})
            if (level->isScheduled(fn)) return true;
        return false;
    }
    void intro() { until(1.0f); }
    void wind() { until(8.0f); }
    void scrubbing() {
        until(kTowelHome);
        down(at(level->tool(1)));
        move(onScrubPoint(2));
    }
    void stageEnding() {
        until(kTowelHome);
        wipeScreen();
    }
    void cutting() {
        playUntilStage(5);
        cut(5);
    }
    void finale() {
        playUntilStage(8);
        seconds(2.1f);
    }
};

TEST_F(BackKey, AtAnyMomentCancelsWhatIsPendingAndLeavesForTheLevelMap) {
    const Moment moments[] = {
        {"intro", [](PlaygroundTest& t) { static_cast<BackKey&>(t).intro(); }},
        {"wind", [](PlaygroundTest& t) { static_cast<BackKey&>(t).wind(); }},
        {"scrubbing", [](PlaygroundTest& t) { static_cast<BackKey&>(t).scrubbing(); }},
        {"stage 1 just ended", [](PlaygroundTest& t) { static_cast<BackKey&>(t).stageEnding(); }},
        {"grass being cut", [](PlaygroundTest& t) { static_cast<BackKey&>(t).cutting(); }},
        {"finale", [](PlaygroundTest& t) { static_cast<BackKey&>(t).finale(); }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        TearDown();
        SetUp();
        start();
        m.reach(*this);
        ASSERT_EQ(runningScene(), "Phase8_PlayGroundCleanup");
        // Something waits to happen: a callback, or (while cutting) the chain of snips.
        ASSERT_TRUE(anythingPending() || level->background()->getNumberOfRunningActions() > 0);

        key(engine::kKeyBack);
        EXPECT_FALSE(anythingPending());
        for (const auto& effect : sound->effects()) EXPECT_FALSE(sound->isPlaying(effect)) << effect.file;
        const size_t soundsAtKey = sound->effects().size();
        EXPECT_EQ(runningScene(), "LevelScreen");  // fading in
        seconds(0.55f);
        EXPECT_TRUE(director().getEventDispatcher().isEnabled());
        seconds(10);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
        // Nothing that was pending (voices, bursts, the grass snips, the finale) sounds later.
        for (size_t i = soundsAtKey; i < sound->effects().size(); ++i) ADD_FAILURE() << sound->effects()[i].file;
    }
}

TEST_F(PlaygroundTest, OtherKeysCancelNothing) {
    start();
    until(1.0f);
    key(4);
    key(engine::kKeyBack + 1);
    until(kTowelHome);
    EXPECT_EQ(runningScene(), "Phase8_PlayGroundCleanup");
    EXPECT_EQ(level->storyView(), nullptr);
    EXPECT_TRUE(level->item(Mess::Leaf, 1)->isVisible());
    EXPECT_EQ(played(kEntryVoice), 1);
    EXPECT_EQ(scenesBuilt["LevelScreen"], 0);
}

// --- the settings panel ---

TEST_F(PlaygroundTest, SettingsPanelLeavesAtOnceForTheTitleOrTheMap) {
    constexpr Vec2 kGear{60, 720}, kHome{150, 720}, kMap{240, 720};
    struct Case {
        const char* name;
        int stage;       // 0: during the wind
        Vec2 button;
        const char* scene;
    } cases[] = {
        {"home during the wind", 0, kHome, "MainScreen"},
        {"map while sweeping", 4, kMap, "LevelScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start();
        until(2.0f);
        tap(kGear);  // the intro is up: the panel ignores it
        EXPECT_EQ(played("buttons.mp3"), 0);
        if (c.stage == 0) {
            until(8.0f);
        } else {
            playUntilStage(c.stage);
            rubClean(2, Mess::FloorDirt, 1, {0, -120});
            down(at(level->tool(2)));
            move(at(level->item(Mess::FloorDirt, 2)) + Vec2{0, 120});
            up(at(level->item(Mess::FloorDirt, 2)) + Vec2{0, 120});
        }
        tap(kGear);
        EXPECT_EQ(played("buttons.mp3"), 1);
        seconds(0.9f);
        tap(c.button);
        seconds(0.5f);
        EXPECT_EQ(runningScene(), c.scene);
        EXPECT_EQ(scenesBuilt[c.scene], 1);
    }
}

}  // namespace
}  // namespace playground_test
