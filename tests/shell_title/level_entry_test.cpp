// The levels' first scenes as the map opens them: background, settings panel, the story intro
// with the level's removal and entry-voice delays, the back key, and keys other than back.
#include <vector>

#include "shell_fixture.h"

namespace shell_test {
namespace {

struct Entry {
    const char* name;
    int level;
    const char* scene;
    bool fromMap;            // isfromLevelScreen at creation
    const char* background;
    int panelZ;
    bool story;              // the story intro is shown
    bool popupAtCreation;    // isPopup once the scene is built
    float storyRemovedAt;    // seconds; only with a story
    float entryAt;           // seconds; negative: no entry voice
    std::vector<std::string> voices;  // the entry voice is one of these
};

void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

const std::vector<std::string> kCanteenVoices = {"0_so what would you like to eat today?.mp3",
                                                 "0_the kids are hungry! its lunch time!.mp3"};
const std::vector<std::string> kArtVoices = {"2_Select alphabets or numbers to color them.mp3",
                                             "1_Welcome to the art class!.mp3"};
const std::vector<std::string> kClassVoice = {"lets cleanup the classroom first, before we start the classroom fun!.mp3"};
const std::vector<std::string> kDiaryVoice = {"Let us decorate the book!.mp3"};
const std::vector<std::string> kPetVoice = {"kids! lets learn about taking care of the class pets!.mp3"};

const Entry kEntries[] = {
    {"MemoryBook", 2, "Phase5_SchoolMemoryBook", true, "Phase5_Book.png", 5, true, true, 4.2f, -1, {}},
    {"Canteen", 3, "Phase6_CanteenView", true, "Phase6_CanteenView_Bg.png", 100, true, true, 5.7f, 6.2f, kCanteenVoices},
    {"PuzzleRoom", 4, "Phase4_MainRoom", true, "Phase4_MainRoom_Bg.png", 100, true, false, 5.4f, -1, {}},
    {"PuzzleRoomAgain", 4, "Phase4_MainRoom", false, "Phase4_MainRoom_Bg.png", 100, false, false, 0, -1, {}},
    {"ArtRoom", 7, "Phase4_MainRoom", true, "Phase4_MainRoom_Bg.png", 100, true, false, 5.4f, 5.9f, kArtVoices},
    {"ArtRoomAgain", 7, "Phase4_MainRoom", false, "Phase4_MainRoom_Bg.png", 100, false, false, 0, 5.9f, kArtVoices},
    {"Classroom", 5, "Phase1_ClassCleanView", true, "Phase1_ClassCleanView_Bg.png", 100, true, true, 5.5f, 5.8f, kClassVoice},
    {"Diary", 6, "Phase3_MyDiary", true, "Phase3_MyDiary_Bg.png", 100, true, true, 4.2f, 4.7f, kDiaryVoice},
    {"Pets", 8, "Phase7_PetSelection", true, "Phase7_PetSelection_Bg.png", 100, true, true, 6.25f, 6.75f, kPetVoice},
    {"PetsAgain", 8, "Phase7_PetSelection", false, "Phase7_PetSelection_Bg.png", 100, false, false, 0, 0.5f, kPetVoice},
};

class LevelEntry : public ShellTest, public ::testing::WithParamInterface<Entry> {
protected:
    // Builds and runs the level's scene as the map would, at time 0.
    void enter() {
        const Entry& e = GetParam();
        whichLevel = e.level;
        isfromLevelScreen = e.fromMap;
        director().runWithScene(router::create(e.scene));
    }
    std::vector<const engine::RecordingAudio::Effect*> entryVoices() const {
        std::vector<const engine::RecordingAudio::Effect*> found;
        for (const auto& effect : sound->effects())
            for (const auto& voice : GetParam().voices)
                if (effect.file == voice) found.push_back(&effect);
        return found;
    }
    // Frames until the clock reads `t` seconds.
    static void until(float t) { frames(int(std::lround(t * 60)) - int(director().getFrameCount())); }
};

TEST_P(LevelEntry, BuildsItsSceneAndRunsTheIntroTimeline) {
    const Entry& e = GetParam();
    enter();
    EXPECT_EQ(isPopup, e.popupAtCreation);
    frames(1);
    ASSERT_EQ(runningScene(), e.scene);
    EXPECT_TRUE(inputOn());
    EXPECT_NE(sprite(e.background), nullptr);
    engine::Node* panel = child("setting_penal");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), runningLayer());
    EXPECT_EQ(panel->getLocalZOrder(), e.panelZ);
    engine::Node* story = child("StoryView");
    ASSERT_EQ(story != nullptr, e.story);
    if (e.story) {
        EXPECT_EQ(story->getLocalZOrder(), 100);
    }

    // Keys other than back change nothing: the timeline below still runs in full.
    for (int code : {0, 5, 7, 27, 66}) key(code);
    EXPECT_EQ(runningScene(), e.scene);
    EXPECT_FALSE(director().isInTransition());

    if (e.story) {
        until(e.storyRemovedAt - 1.0f / 60);
        EXPECT_NE(child("StoryView"), nullptr);
        frames(1);
        EXPECT_EQ(child("StoryView"), nullptr);
        EXPECT_EQ(played("StorySnd" + std::to_string(e.level) + ".mp3"), 1);
    }
    until(std::max(e.storyRemovedAt, e.entryAt) + 1.0f);
    EXPECT_EQ(child("StoryView"), nullptr);
    const auto voices = entryVoices();
    if (e.entryAt < 0) {
        EXPECT_TRUE(voices.empty());
    } else {
        ASSERT_EQ(voices.size(), 1u);
        EXPECT_NEAR(voices[0]->time, e.entryAt, 1.0 / 60);
    }
    EXPECT_EQ(runningScene(), e.scene);
}

TEST_P(LevelEntry, BackKeyFadesToTheMapAndCancelsWhatIsPending) {
    enter();
    until(0.4f);  // the story voice has started
    key(engine::kKeyBack);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_EQ(levelScreensBuilt, 1);
    EXPECT_TRUE(allEffectsStopped());
    seconds(0.5f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_TRUE(inputOn());
    seconds(7.0f);
    EXPECT_TRUE(entryVoices().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

// The title and the map ignore every key but back as well.
TEST_F(ShellTest, TitleAndMapIgnoreOtherKeys) {
    for (const char* scene : {"MainScreen", "LevelScreen"}) {
        SCOPED_TRACE(scene);
        restart();
        start(scene);
        for (int code : {0, 5, 7, 27, 66}) key(code);
        seconds(1.0f);
        EXPECT_EQ(runningScene(), scene);
        EXPECT_FALSE(director().hasEnded());
        EXPECT_FALSE(director().isInTransition());
        EXPECT_TRUE(inputOn());
    }
}

}  // namespace
}  // namespace shell_test
