// The decoration scene: the wall, floor and desk choices and their pages, the alphabet puzzle,
// the panels that answer only where they rest, the closing voice and the back key.
#include "classroom_fixture.h"
#include "shell/Particle.h"
#include "shell/setting_penal.h"

namespace classroom_test {
namespace {

constexpr const char* kClosingVoice = "all done! now you can enjoy your study in your classroom!.mp3";

std::string pictureOf(const engine::Sprite* sprite) { return sprite->getPicture()->fileName(); }

TEST_F(ClassroomTest, EachChoiceRestylesItsPartOfTheRoom) {
    startDecoration();
    struct Case {
        int topic;
        engine::Sprite* (Phase1_ClassDecorView::*restyled)() const;
        int Phase1_ClassDecorView::Progress::*done;
        const char* voice;
        const char* thumbnail;  // of choice 2
        const char* picture;    // of choice 2
    } cases[] = {
        {1, &Phase1_ClassDecorView::wall, &Phase1_ClassDecorView::Progress::wallDone, "1_color up the walls.mp3",
         "P1_Thumb1_2.png", "P1_Wall2.png"},
        {2, &Phase1_ClassDecorView::floorSprite, &Phase1_ClassDecorView::Progress::floorDone,
         "2_decorate the floor.mp3", "P1_Thumb2_2.png", "Phase1_Floor2.png"},
        {3, &Phase1_ClassDecorView::desk, &Phase1_ClassDecorView::Progress::deskDone,
         "3_select a comfortable desk for the students.mp3", "P1_Thumb3_2.png", "Phase1_Bench2.png"},
    };
    unsigned lastVoice = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("topic " + std::to_string(c.topic));
        openTopic(c.topic);
        EXPECT_EQ(played(c.voice), 1);
        if (lastVoice) {
            EXPECT_FALSE(sound->isEffectPlaying(lastVoice));
        }
        lastVoice = decor().instructionId;
        EXPECT_EQ(room->choicePanel()->getPositionX(), 0);
        EXPECT_EQ(pictureOf(room->choiceButton(2)), c.thumbnail);
        EXPECT_EQ(room->choiceButton(5)->getScaleX(), 0);
        engine::Sprite* part = (room.get()->*c.restyled)();
        for (int again = 0; again < 2; ++again) {  // the same choice again applies again
            const int bursts = this->bursts();
            choose(2);
            seconds(0.25f);
            EXPECT_EQ(pictureOf(part), c.picture);
            EXPECT_EQ(decor().*c.done, 1);
            EXPECT_EQ(this->bursts(), bursts + 1);
            EXPECT_EQ(room->particleLayer()->burstPosition(), part->getPosition());
        }
        closeChoices();
        EXPECT_EQ(room->mainPanel()->getPositionX(), 0);
        EXPECT_LE(room->choicePanel()->getPositionX(), -899);
    }
}

// Next shows choice 5 (and 6 for desks), previous the first four again; each works only from the
// page it leaves.
TEST_F(ClassroomTest, ThePageButtonsShowTheLastChoicesAndTheFirstFourAgain) {
    startDecoration();
    for (int topic : {1, 3}) {
        SCOPED_TRACE("topic " + std::to_string(topic));
        openTopic(topic);
        const int clicks = played("buttons.mp3");
        tap(at(room->previousButton()));  // dimmed on the first page
        EXPECT_EQ(played("buttons.mp3"), clicks);
        tap(at(room->nextButton()));
        seconds(0.45f);
        for (int j = 1; j <= 6; ++j) {
            const bool shown = j == 5 || (j == 6 && topic == 3);
            EXPECT_EQ(room->choiceButton(j)->getScaleX() == 0, !shown) << j;
        }
        EXPECT_EQ(room->nextButton()->getOpacity(), 150);
        tap(at(room->nextButton()));  // dimmed on the second page
        EXPECT_EQ(played("buttons.mp3"), clicks + 1);
        choose(5);
        seconds(0.25f);
        EXPECT_EQ(pictureOf(topic == 1 ? room->wall() : room->desk()), topic == 1 ? "P1_Wall5.png" : "Phase1_Bench5.png");
        tap(at(room->previousButton()));
        seconds(0.45f);
        for (int j = 1; j <= 6; ++j) EXPECT_EQ(room->choiceButton(j)->getScaleX() == 0, j > 4) << j;
        closeChoices();
    }
}

// Panels answer only where they rest; the blackboard answers all the same.
TEST_F(ClassroomTest, TouchesOnSlidingPanelsDoNothingButTheBlackboardAnswers) {
    startDecoration();
    tap(at(room->topicButton(1)));
    seconds(0.5f);  // the main panel is on its way out
    const int clicks = played("buttons.mp3");
    tap(at(room->topicButton(2)));
    EXPECT_EQ(played("buttons.mp3"), clicks);
    EXPECT_EQ(decor().topic, 1);
    seconds(0.5f);  // the choice panel is on its way in
    tap(room->choicePanel()->convertToWorldSpace(room->choiceButton(1)->getPosition()));
    EXPECT_EQ(decor().wallDone, 0);
    tap(at(room->blackboard()));
    EXPECT_EQ(played("buttons.mp3"), clicks + 1);
    EXPECT_TRUE(isPaintOpen);
    EXPECT_EQ(decor().boardOpened, 1);
    ASSERT_TRUE(room->boardOverlay());
    // While it is open the room takes no touches; the blackboard opens once per visit.
    EXPECT_EQ(room->blackboard()->getOpacity(), 250);
    isPaintOpen = false;  // as if the overlay had closed without a painting
    room->boardOverlay()->removeFromParent();
    frames(1);
    tap(at(room->blackboard()));
    EXPECT_EQ(played("buttons.mp3"), clicks + 1);
    EXPECT_FALSE(room->boardOverlay());
}

// The letters stand in their places for 2 s, then fly to the tray. A letter dropped on a wrong
// place flies home; on its own place it stays, and four of them solve the puzzle.
TEST_F(ClassroomTest, TheAlphabetPuzzleTakesEachLetterOnlyInItsOwnPlace) {
    startDecoration();
    tap(at(room->topicButton(4)));
    seconds(1.35f);
    EXPECT_EQ(room->puzzlePopup()->getScaleX(), 1);
    EXPECT_EQ(at(room->puzzleLetter(1)), at(placeOf(1)));
    seconds(1.0f);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(at(room->puzzleLetter(k)), room->letterHome(k)) << k;
        EXPECT_FLOAT_EQ(room->puzzleLetter(k)->getScaleX(), 0.4f);
    }
    for (int g : {2, 4, 6, 8}) EXPECT_EQ(room->gridLetter(g)->getOpacity(), 150);

    // Letter 1 belongs on grid letter 4; dropped on grid letter 2 (an empty place too) it flies home.
    drag(room->letterHome(1), at(room->gridLetter(2)));
    EXPECT_EQ(decor().lettersPlaced, 0);
    EXPECT_EQ(played("tool_fly_back.mp3"), 1);
    seconds(0.35f);
    EXPECT_EQ(at(room->puzzleLetter(1)), room->letterHome(1));

    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("letter " + std::to_string(k));
        placeLetter(k);
        EXPECT_EQ(decor().lettersPlaced, k);
        EXPECT_EQ(room->puzzleLetter(k)->getTag(), 0);
        EXPECT_EQ(placeOf(k)->getOpacity(), 150);
        seconds(0.25f);
        EXPECT_EQ(placeOf(k)->getOpacity(), 255);
    }
    EXPECT_EQ(played("tool_fly_back.mp3"), 1);
    EXPECT_EQ(decor().puzzleDone, 1);
    for (int g = 1; g <= 9; ++g) EXPECT_EQ(room->gridLetter(g)->getOpacity(), 255) << g;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(room->puzzleLetter(k)->getScaleX(), 0) << k;
    seconds(kPanelIn);
    EXPECT_EQ(room->puzzlePopup()->getScaleX(), 0);
    EXPECT_EQ(room->mainPanel()->getPositionX(), 0);

    // Opened again, it starts afresh.
    tap(at(room->topicButton(4)));
    EXPECT_EQ(decor().lettersPlaced, 0);
    for (int g : {2, 4, 6, 8}) EXPECT_EQ(room->gridLetter(g)->getOpacity(), 150);
    seconds(1.35f);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(room->puzzleLetter(k)->getTag(), k);
    EXPECT_EQ(at(room->puzzleLetter(2)), at(room->gridLetter(2)));
    seconds(1.0f);
    placeLetter(2);
    EXPECT_EQ(decor().lettersPlaced, 1);
    // Its close button leaves the puzzle unfinished.
    tap(at(room->popupCloseButton()));
    seconds(kPanelIn);
    EXPECT_EQ(room->puzzlePopup()->getScaleX(), 0);
    EXPECT_EQ(decor().lettersPlaced, 1);
}

// The closing voice needs a wall, a floor, a desk, the solved puzzle and the opened blackboard;
// it is tested on a touch up and given once.
TEST_F(ClassroomTest, TheClosingVoiceNeedsAllFive) {
    enum Step { Wall, Floor, Desk, Puzzle, Board };
    for (int missing = Wall; missing <= Board + 1; ++missing) {
        SCOPED_TRACE("without step " + std::to_string(missing));
        TearDown();
        SetUp();
        startDecoration();
        for (int step = Wall; step <= Desk; ++step) {
            if (step == missing) continue;
            openTopic(step + 1);
            choose(1);
            closeChoices();
        }
        if (missing != Puzzle) solvePuzzle();
        if (missing != Board) {
            ASSERT_TRUE(openBoard());
            isPaintOpen = false;  // the overlay is not needed here
            room->boardOverlay()->removeFromParent();
            frames(1);
        }
        tap({600, 100});  // a touch up on nothing
        const bool all = missing > Board;
        EXPECT_EQ(played(kClosingVoice), all ? 1 : 0);
        EXPECT_EQ(decor().allDone, all ? 1 : 0);
        EXPECT_EQ(room->settingsPanel()->button(3)->getTag(), all ? setting_penal::kActiveTag : setting_penal::kInactiveTag);
        if (all) {
            EXPECT_GT(room->settingsPanel()->button(3)->getNumberOfRunningActions(), 0);
            tap({600, 100});
            EXPECT_EQ(played(kClosingVoice), 1);
        }
    }
}

TEST_F(ClassroomTest, TheDecorationBackKeyLeavesForTheMap) {
    startDecoration();
    openTopic(1);
    key(engine::kKeyBack);
    EXPECT_EQ(sound->effects().back().stopped, true);
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
}

}  // namespace
}  // namespace classroom_test
