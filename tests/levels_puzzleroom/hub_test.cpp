// The puzzle room hub: its opening, the offers of level 4 and the puzzles they open, the
// hand-back, the children's idle cycles, level 7's category bubbles and the back key.
#include "puzzleroom_fixture.h"
#include "shell/StoryView.h"

namespace puzzleroom_test {
namespace {

using HubTest = PuzzleRoomTest;

// Run the hub against its own clock: a test starts it, advances to an age in seconds, then reads
// bubbles, skeleton tracks, sounds and the global flags. startHub leaves the first offer to
// chance, so those tests ask chosenChild who came, while startHubOffering forces a known child or
// level 7 pair. A touched bubble leads to a puzzle in level 4 and to the picture chooser in level
// 7, and a closed puzzle reports back through isPopup and isActivityDone. Tests that loop over
// cases call TearDown and SetUp themselves, so that counts and flags of one round don't reach the
// next.
TEST_F(HubTest, OpensWithTheRoomAndTheStoryAndOffersOneChildAt7_4Seconds) {
    startHub(4, /*fromMap=*/true);
    frames(1);
    ASSERT_TRUE(hub->storyView());
    EXPECT_FALSE(isfromLevelScreen);
    EXPECT_EQ(at(hub->desk(3)), Vec2(681, 171));
    EXPECT_EQ(hub->desk(3)->getLocalZOrder(), 4);
    EXPECT_EQ(hub->desk(1)->getLocalZOrder(), 3);
    EXPECT_EQ(at(hub->figure()), Vec2(891, -200));
    EXPECT_EQ(playing(hub->figure()), "idle");
    EXPECT_FALSE(hub->child(1)) << "the children come 0.1 s after creation";

    untilAge(0.12);
    for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) ASSERT_TRUE(hub->child(i));
    EXPECT_EQ(hub->child(1)->getFile(), "boy-3.json");
    EXPECT_EQ(hub->child(3)->getFile(), "girl-2.json");
    EXPECT_EQ(playing(hub->child(1)), "idle-eb");
    // Child 1 starts on idle-eb with two more animations waiting behind it, while child 2 starts
    // on plain idle.
    EXPECT_EQ(hub->child(1)->state().queued(1), (std::vector<std::string>{"idle", "idle-eb"}));
    EXPECT_EQ(playing(hub->child(2)), "idle");
    EXPECT_EQ(at(hub->child(2)), Vec2(398, 75));

    untilAge(5.45);
    EXPECT_FALSE(hub->storyView());
    EXPECT_FALSE(isPopup);
    // Nothing to touch before the first offer.
    for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) tap(at(hub->bubble(i)));
    // At 7.35 s the taps above must have left no trace: no bubble is up and no puzzle is selected.
    untilAge(kFirstOffer - 0.05);
    EXPECT_EQ(visibleBubbles(), 0);
    EXPECT_EQ(hub->selectedPuzzle(), 0);

    untilAge(kFirstOffer + 0.02);
    ASSERT_EQ(visibleBubbles(), 1);
    // The first child is drawn at random here, so the checks follow k. In level 4 the pictures are
    // stored by child from index 0, hence k - 1.
    const int k = hub->chosenChild();
    EXPECT_TRUE(hub->bubble(k)->isVisible());
    EXPECT_TRUE(hub->categoryPictures()[k - 1]->isVisible());
    EXPECT_EQ(playing(hub->child(k)), "rising");
    for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i)
        if (i != k) {
            EXPECT_EQ(playing(hub->child(i)), "idle") << "child " << i;
        }
    // The offered child has no idle step running, so no timer can replace its rising animation.
    EXPECT_EQ(hub->timerSprite(k)->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(problems().empty() || !haveContent) << problems();
}

TEST_F(HubTest, EachChildsBubbleOpensItsOwnPuzzleOnceWhileTheRoomGoesOn) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("child " + std::to_string(k));
        // The test framework has already called SetUp once and will call TearDown at the end, so
        // this order keeps the calls paired in each round.
        TearDown();
        SetUp();
        startHubOffering(k);
        tap({500, 100});  // elsewhere: nothing
        EXPECT_TRUE(hub->bubble(k)->isVisible());
        // Counted after the tap elsewhere, so the comparison below covers just the two taps on the
        // bubble.
        const int before = int(sound->effects().size());
        tap(at(hub->bubble(k)));
        // The second tap comes before the puzzle exists. If it were taken too, a second puzzle
        // would turn up in the count made 3 s later.
        tap(at(hub->bubble(k)));
        EXPECT_FALSE(hub->bubble(k)->isVisible());
        for (const engine::Sprite* picture : hub->categoryPictures()) EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(int(sound->effects().size()), before) << "a touched bubble plays nothing";
        EXPECT_EQ(hub->selectedPuzzle(), k);
        EXPECT_FALSE(openPuzzle());

        seconds(0.4f);
        PuzzleOverlay* puzzle = openPuzzle();
        ASSERT_TRUE(puzzle);
        EXPECT_EQ(puzzle->className(), puzzleOfChild(k));
        EXPECT_EQ(puzzle->getLocalZOrder(), 100);
        EXPECT_TRUE(isPopup);
        seconds(3);
        int puzzles = 0;
        // openPuzzle stops at the first puzzle it finds and could not reveal a duplicate, so the
        // children are counted here.
        for (const auto& child : hub->getChildren()) puzzles += dynamic_cast<PuzzleOverlay*>(child.get()) != nullptr;
        EXPECT_EQ(puzzles, 1);

        // While it is open the room takes no touches, but its children go on moving.
        const int other = k % 4 + 1;
        // The neighbour's bubble is forced visible, because a hidden one would ignore the tap
        // anyway and prove nothing. For k = 4 the neighbour is 4 % 4 + 1 = 1.
        hub->bubble(other)->setVisible(true);
        tap(at(hub->bubble(other)));
        seconds(0.5f);
        EXPECT_EQ(hub->selectedPuzzle(), k);
        hub->bubble(other)->setVisible(false);
        // A growing track time over two frames shows that the skeleton is still being updated
        // under the open puzzle.
        const float time = hub->child(k)->state().current(1)->time;
        frames(2);
        EXPECT_GT(hub->child(k)->state().current(1)->time, time);
        EXPECT_EQ(playing(hub->child(k)), "rising");
    }
}

TEST_F(HubTest, AClosedPuzzleMakesTheSameChildClapAndAnotherChildComes2SecondsLater) {
    startHubOffering(3);
    PuzzleOverlay* puzzle = openOfferedPuzzle();
    ASSERT_TRUE(puzzle);
    seconds(1);
    tap(at(puzzle->closeButton()));
    seconds(0.6f);
    EXPECT_FALSE(openPuzzle());
    EXPECT_FALSE(isPopup);
    // The puzzle sets isActivityDone as it leaves, and the room clears it when it reacts. The
    // extra frame gives the room its turn.
    frames(1);
    EXPECT_FALSE(isActivityDone) << "the room takes the hand-back in its next frame";
    EXPECT_EQ(playing(hub->child(3)), "clap2");
    const double clapped = age();
    while (visibleBubbles() == 0 && age() < clapped + 3) frames(1);
    // The wait gives up after 3 s, so a missing offer fails here instead of hanging the test.
    EXPECT_NEAR(age() - clapped, 2.0, 0.05);
    ASSERT_EQ(visibleBubbles(), 1);
    EXPECT_EQ(playing(hub->child(hub->chosenChild())), "rising");
    // The draw may give child 3 again, who is then rising and not idle.
    if (hub->chosenChild() != 3) {
        EXPECT_EQ(playing(hub->child(3)), "idle");
    }
}

// Every offer starts each child's idle cycle again; the previous cycle must stop, or cycles pile
// up on the timer sprites the longer the child plays.
TEST_F(HubTest, EachChildRunsOneIdleCycleHoweverManyOffersCome) {
    startHub();
    untilAge(kFirstOffer + 0.1);
    for (int offer = 1; offer <= 6; ++offer) {
        PuzzleOverlay* puzzle = openOfferedPuzzle();
        ASSERT_TRUE(puzzle);
        tap(at(puzzle->closeButton()));
        // Closing takes about 0.6 s and the next offer comes 2 s after the clap, so 3.5 s covers
        // both with some room.
        seconds(3.5f);  // closed, clapped, offered again
        ASSERT_EQ(visibleBubbles(), 1) << "offer " << offer;
        for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i)
            EXPECT_LE(hub->timerSprite(i)->getNumberOfRunningActions(), 1) << "offer " << offer << ", child " << i;
    }
    // The cycles keep going: a child not offered is given a new step within its period.
    const int idle = hub->chosenChild() % 4 + 1;
    seconds(1.1f);
    EXPECT_EQ(hub->timerSprite(idle)->getNumberOfRunningActions(), 1);
}

TEST_F(HubTest, TheBackKeyLeadsToTheMapFromEveryState) {
    // The age is not used when puzzle is true: that case waits for the first offer and opens
    // whatever child it brings.
    struct Case {
        const char* what;
        double at;      // hub age when the key is pressed
        bool puzzle;    // with the offered puzzle open
    } cases[] = {{"story up", 2.0, false}, {"waiting", 6.0, false}, {"offered", 7.6, false}, {"puzzle open", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        startHub(4, /*fromMap=*/true);
        if (c.puzzle) {
            untilAge(kFirstOffer + 0.1);
            ASSERT_TRUE(openOfferedPuzzle());
            seconds(1);
        } else {
            untilAge(c.at);
        }
        key(engine::kKeyBack);
        // Read straight after the key, before the scene change gets its 0.6 s, so the silence
        // comes from the key itself and not from the room going away.
        for (const auto& effect : sound->effects()) EXPECT_FALSE(sound->isPlaying(effect)) << effect.file;
        seconds(0.6f);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
    }
}

TEST_F(HubTest, Level7BubblesStoreTheirCategoryWhateverTheSeats) {
    for (int code = 1; code <= 4; ++code) {
        for (int category : {1, 2}) {
            SCOPED_TRACE("pair " + std::to_string(code) + ", category " + std::to_string(category));
            TearDown();
            SetUp();
            startHubOffering(code, 7);
            // Cleared so that a category left by the previous round cannot pass for the one stored
            // by this tap.
            whichPaintCategory = 0;
            const std::array<int, 2> pair = Phase4_MainRoom::pairOf(code);
            ASSERT_EQ(visibleBubbles(), 2);
            // The first seat of the pair carries category 1 and the second category 2, whichever
            // children sit there. Level 7 stores its pictures in that order too, not by child as
            // level 4 does.
            for (int n = 0; n < 2; ++n) {
                EXPECT_EQ(hub->bubble(pair[n])->getTag(), n + 1);
                EXPECT_EQ(playing(hub->child(pair[n])), "rising");
                EXPECT_EQ(at(hub->categoryPictures()[n]), at(hub->bubble(pair[n])) + Vec2(0, 30));
            }
            tap(at(hub->bubble(pair[category - 1])));
            EXPECT_EQ(whichPaintCategory, category);
            EXPECT_EQ(played("general_click.mp3"), 1);
            // Unlike in level 4, the touched bubble stays up, and so does the other, which is why
            // the lock has to be tested with a tap on it.
            EXPECT_TRUE(hub->bubble(pair[0])->isVisible() && hub->bubble(pair[1])->isVisible());
            // The index picks the other seat: category 1 gives pair[1] and category 2 gives
            // pair[0].
            tap(at(hub->bubble(pair[2 - category])));  // the tap lock: the other bubble does not react
            EXPECT_EQ(whichPaintCategory, category);
            seconds(0.3f);
            EXPECT_EQ(bursts(), 1);
            // Now 0.45 s after the tap: the chooser has been built, but it is checked as the
            // running scene after a further 0.6 s.
            seconds(0.15f);
            EXPECT_EQ(scenesBuilt["ChoosePaintLevel"], 1);
            seconds(0.6f);
            EXPECT_EQ(runningScene(), "ChoosePaintLevel");
        }
    }
}

TEST_F(HubTest, OnlyLevel7SpeaksAtEntry) {
    const char* voices[] = {"2_Select alphabets or numbers to color them.mp3", "1_Welcome to the art class!.mp3"};
    for (int level : {4, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        TearDown();
        SetUp();
        startHub(level);
        untilAge(5.85);
        // The two ages enclose the moment of speech, between 5.85 and 5.95 s. The counts are added
        // because either voice may be the one played.
        EXPECT_EQ(played(voices[0]) + played(voices[1]), 0);
        untilAge(5.95);
        EXPECT_EQ(played(voices[0]) + played(voices[1]), level == 7 ? 1 : 0);
        EXPECT_EQ(int(hub->categoryPictures().size()), level == 4 ? 4 : 2);
    }
}

// A puzzle opened by another scene (the memory book) sets isActivityDone and nothing there
// clears it; the room starts afresh and makes its first offer at 7.4 s, not 2 s after entry.
TEST_F(HubTest, AHandBackLeftByAnotherSceneIsNoOfferOfTheRoom) {
    // Both flags are set before the room exists, as a foreign puzzle would leave them, and entry
    // has to clear them.
    isActivityDone = true;
    isPopup = true;
    startHub();
    EXPECT_FALSE(isActivityDone);
    EXPECT_FALSE(isPopup);
    // A leftover hand-back would have brought a clap and an offer 2 s after entry, so both would
    // show by now.
    untilAge(3);
    EXPECT_EQ(visibleBubbles(), 0);
    for (int i = 1; i <= Phase4_MainRoom::kChildren; ++i) EXPECT_NE(playing(hub->child(i)), "clap2");
    untilAge(kFirstOffer + 0.02);
    EXPECT_EQ(visibleBubbles(), 1);
}

}  // namespace
}  // namespace puzzleroom_test
