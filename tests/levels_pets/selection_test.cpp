// The pet selection: its two openings (from the map with the story intro, or back from a care
// scene), which pet opens which care scene, the tap lock of a choice, the back key.
#include "shell/StoryView.h"
#include "pets_fixture.h"

namespace pets_test {
namespace {

constexpr const char* kVoice = "kids! lets learn about taking care of the class pets!.mp3";
constexpr Vec2 kCat{149, 360}, kDog{839, 392}, kTurtle{543, 413};

class SelectionTest : public PetsTest {
protected:
    Phase7_PetSelection* open(bool fromMap) {
        isfromLevelScreen = fromMap;
        return start<Phase7_PetSelection>("Phase7_PetSelection");
    }
};

TEST_F(SelectionTest, FromTheMapTheIntroPlaysFirstBackFromAPetTheVoiceComesAtOnce) {
    struct Case {
        bool fromMap;
        float voiceAt, introGoneAt;  // introGoneAt < 0: no intro
    };
    for (const Case& c : {Case{true, 6.75f, 6.25f}, Case{false, 0.5f, -1}}) {
        SCOPED_TRACE(c.fromMap ? "from the map" : "back from a pet");
        TearDown();
        SetUp();
        Phase7_PetSelection* selection = open(c.fromMap);
        EXPECT_FALSE(isfromLevelScreen);
        EXPECT_EQ(selection->storyView() != nullptr, c.fromMap);
        if (c.fromMap) {
            until(c.introGoneAt - 0.05f);
            EXPECT_NE(selection->storyView(), nullptr);
        }
        until(std::max(c.voiceAt, c.introGoneAt) + 0.1f);
        const std::vector<double> voice = startTimes(kVoice);
        ASSERT_EQ(voice.size(), 1u);
        EXPECT_NEAR(voice[0], c.voiceAt, 1e-6);
        EXPECT_EQ(selection->storyView(), nullptr);
        if (c.fromMap) {
            EXPECT_EQ(played("StorySnd8.mp3"), 1);
            EXPECT_FALSE(isPopup);
        }
    }
}

TEST_F(SelectionTest, EachPetOpensItsCareSceneThroughOneFade) {
    struct Case {
        Vec2 at;
        const char* careScene;
    };
    for (const Case& c : {Case{kCat, "Phase7_CatView"}, Case{kDog, "Phase7_DogView"}, Case{kTurtle, "Phase7_TurtleView"}}) {
        SCOPED_TRACE(c.careScene);
        TearDown();
        SetUp();
        for (const char* name : {"Phase7_CatView", "Phase7_DogView", "Phase7_TurtleView"}) standIn(name);
        Phase7_PetSelection* selection = open(false);
        tap({512, 650});  // the wall: no pet
        tap(c.at);
        EXPECT_EQ(played("buttons.mp3"), 1);
        EXPECT_GT(selection->background()->getNumberOfRunningActions(), 0) << "the tap lock";
        tap(c.at);  // a second tap during the fade
        seconds(0.6f);
        EXPECT_EQ(runningScene(), c.careScene);
        EXPECT_EQ(scenesBuilt[c.careScene], 1);
        EXPECT_EQ(scenesBuilt.size(), 1u);
    }
}

TEST_F(SelectionTest, TheBackKeyLeadsToTheMapAndCancelsWhatWasPending) {
    open(true);
    seconds(2.0f);
    key(7);  // not the back key
    EXPECT_EQ(runningScene(), "Phase7_PetSelection");
    key(engine::kKeyBack);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_FALSE(isPopup) << "the intro went with its scene";
    seconds(6.0f);
    EXPECT_EQ(played(kVoice), 0);
}

// A pet picked while the intro is still up: the intro goes with the pet selection and leaves
// isPopup clear, so that the settings panel of the selection works when the child comes back.
TEST_F(SelectionTest, APetChosenDuringTheIntroLeavesTheSettingsPanelWorking) {
    open(true);
    seconds(2.0f);
    ASSERT_TRUE(isPopup);
    tap(kTurtle);
    seconds(0.6f);
    ASSERT_EQ(runningScene(), "Phase7_TurtleView");
    EXPECT_FALSE(isPopup);
    key(engine::kKeyBack);
    seconds(2.0f);
    ASSERT_EQ(runningScene(), "Phase7_PetSelection");
    tap({60, 720});  // the gear
    seconds(0.9f);
    tap({240, 720});  // the map
    seconds(0.5f);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

}  // namespace
}  // namespace pets_test
