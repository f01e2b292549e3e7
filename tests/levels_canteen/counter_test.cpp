// The canteen counter: the request, serving the food, the hand-back from the station, leaving.
#include <map>
#include <set>

#include "canteen_fixture.h"
#include "engine/core/random.h"
#include "shell/Particle.h"

namespace canteen_test {
namespace {

// Plays the counter headless from its opening to the level map, checking what is on screen and
// what is heard at set moments. A test starts the counter, usually redraws the request until it
// has the pairing it needs, then carries foods with touches and lets the clock run. until() takes
// a moment on the director's clock and seconds() a span from now, so delays are pinned by a look
// just before and one just after. The flags isCookView and isFoodCook outlive a scene, so tests
// also check that a new counter and the station's hand-back clear them.
constexpr const char* kEntryVoices[] = {"0_so what would you like to eat today?.mp3",
                                        "0_the kids are hungry! its lunch time!.mp3"};


class CounterTest : public CanteenTest {
protected:
    // Adds up the plays of both lines, so a result of 1 means that one of them was spoken, once,
    // whichever it was.
    int entryVoices() const {
        int n = 0;
        for (const char* v : kEntryVoices) n += played(v);
        return n;
    }
};

TEST_F(CanteenTest, EveryPairingOfFoodAndDishIsDrawnAndShownInTheBubble) {
    // Set before start(), so the two checks after it show that building the counter clears both
    // flags.
    isCookView = true;  // left over from a visit that was left while cooking
    isFoodCook = true;
    start();
    EXPECT_FALSE(isCookView);
    EXPECT_FALSE(isFoodCook);
    std::map<std::pair<int, int>, int> seen;
    for (int i = 0; i < 600; ++i) {
        counter->genRandomNo();
        const int food = counter->requestedFood();
        ASSERT_TRUE(food >= 1 && food <= 3);
        ASSERT_TRUE(whichFoodCook == 1 || whichFoodCook == 2);
        ++seen[{food, whichFoodCook}];
        ASSERT_EQ(pictureOf(counter->bubblePicture()), "Phase6_CanteenFood" + std::to_string(food) + ".png");
        ASSERT_EQ(pictureOf(counter->cookedDish()), "Phase6_FoodCook" + std::to_string(whichFoodCook) + ".png");
    }
    // Three foods times two dishes. With even odds, 600 draws give about 100 per pairing, so the
    // floor of 60 leaves wide room for chance yet catches a pairing that is hardly drawn.
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [pairing, count] : seen) EXPECT_GT(count, 60) << pairing.first << " " << pairing.second;
    EXPECT_TRUE(counter->bubblePicture()->isVisible());
    // The draw has already given the dish its picture, but it stays hidden until the station hands
    // back.
    EXPECT_FALSE(counter->cookedDish()->isVisible());
    EXPECT_FALSE(counter->servedFood()->isVisible());
}

TEST_F(CanteenTest, TheChildIsOneOfTheFourAndDiffersBetweenVisits) {
    std::set<std::string> children;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Rebuilds the fixture by hand for each round: the first TearDown ends the SetUp that
        // gtest ran, and the last SetUp is ended by gtest's own TearDown.
        TearDown();
        SetUp();
        // Must come before start(), since the child is already chosen when start() returns.
        engine::random::seed(seed);
        start();
        const std::string name = counter->childName();
        EXPECT_TRUE(name == "boy-1" || name == "boy-2" || name == "boy-3" || name == "girl-2") << name;
        EXPECT_EQ(counter->child()->getFile(), name + ".json");
        EXPECT_TRUE(childTrack().empty());  // still until the idle cycle starts
        children.insert(name);
    }
    // Twelve seeds need not reach all four children, so three different ones are enough.
    EXPECT_GE(children.size(), 3u);
}

TEST_F(CounterTest, OpeningRemovesTheStoryThenSpeaksThenStartsTheIdleCycle) {
    start();
    // Three events are bracketed to within 0.05 s: the story goes at about 5.7 s, the voice comes
    // at 6.2 s and the idle cycle at 6.7 s.
    until(5.65f);
    EXPECT_NE(counter->storyView(), nullptr);
    until(5.75f);
    EXPECT_EQ(counter->storyView(), nullptr);
    until(6.15f);
    EXPECT_EQ(entryVoices(), 0);
    until(6.25f);
    EXPECT_EQ(entryVoices(), 1);
    until(6.65f);
    EXPECT_TRUE(childTrack().empty());
    until(6.75f);
    const std::vector<std::string> round = childTrack();
    // An ASSERT, because begin() + 1 below needs a track that isn't empty. The first animation of
    // the round is left out of the comparison; the three queued after it are fixed.
    ASSERT_EQ(round.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(round.begin() + 1, round.end()),
              (std::vector<std::string>{"idle", "idle-eb", "idle"}));
    // The background's 7-s timer starts the next round.
    EXPECT_EQ(counter->background()->getNumberOfRunningActions(), 1);
    // Just short of the next round, due at about 6.7 + 7 = 13.7 s: the timer is still the single
    // action, and the entry voice has not been repeated.
    until(13.65f);
    EXPECT_EQ(counter->background()->getNumberOfRunningActions(), 1);
    EXPECT_EQ(entryVoices(), 1);
}

// A wrong food over the drop square is not served: it keeps following the finger and goes
// home on release; the plate pulses while a food is held and stops on release.
TEST_F(CanteenTest, AWrongFoodFollowsTheFingerOverThePlateAndGoesHome) {
    for (int wanted = 1; wanted <= 3; ++wanted) {
        for (int wrong = 1; wrong <= 3; ++wrong) {
            if (wrong == wanted) continue;
            SCOPED_TRACE("wanted " + std::to_string(wanted) + ", dragged " + std::to_string(wrong));
            TearDown();
            SetUp();
            startWith(wanted, 1);
            until(6.0f);
            engine::Sprite* food = counter->food(wrong);
            down(at(food));
            EXPECT_TRUE(counter->isDragging());
            EXPECT_EQ(counter->bigPlate()->getNumberOfRunningActions(), 1);
            move(dropCentre());
            // The second move matters: it shows that the food still follows the finger after it
            // has touched the square.
            move(dropCentre() + Vec2(5, 5));
            EXPECT_EQ(at(food), dropCentre() + Vec2(5, 5));
            EXPECT_EQ(food->getLocalZOrder(), 2);
            EXPECT_FALSE(counter->servedFood()->isVisible());
            up(dropCentre());
            EXPECT_EQ(counter->bigPlate()->getNumberOfRunningActions(), 0);
            EXPECT_EQ(counter->bigPlate()->getScaleX(), 1.0f);
            EXPECT_EQ(food->getLocalZOrder(), 1);
            seconds(0.3f);
            EXPECT_EQ(at(food), counter->home(wrong));
            EXPECT_FALSE(isCookView);
            // Longer than the 3 s a served food needs to bring the station, so a serving by
            // mistake would show here.
            seconds(5);
            EXPECT_EQ(station(), nullptr);
        }
    }
}

TEST_F(CanteenTest, TheRightFoodIsServedAsSoonAsItTouchesTheSquare) {
    const Vec2 servedAt[] = {{587, 278}, {560, 244}, {586, 247}};
    // Indexed by dish, so slot 0 is a filler; 3 - dish below picks the other dish's voice (1 gives
    // 2, 2 gives 1).
    const char* dishVoice[] = {"", "lets cook some yummy burger!.mp3", "lets make cheesy sandwitch.mp3"};
    for (int food = 1; food <= 3; ++food) {
        for (int dish = 1; dish <= 2; ++dish) {
            SCOPED_TRACE("food " + std::to_string(food) + ", dish " + std::to_string(dish));
            TearDown();
            SetUp();
            startWith(food, dish);
            until(1.0f);  // the story is up: food can be dragged already
            down(at(counter->food(food)));
            move(dropCentre());
            // Served before the finger lifts.
            EXPECT_TRUE(isCookView);
            EXPECT_FALSE(counter->isDragging());
            // The dragged sprite is back on the display at once; what lies on the plate is the
            // separate servedFood sprite.
            EXPECT_EQ(at(counter->food(food)), counter->home(food));
            EXPECT_EQ(counter->food(food)->getLocalZOrder(), 1);
            EXPECT_TRUE(counter->servedFood()->isVisible());
            EXPECT_EQ(at(counter->servedFood()), (servedAt[food - 1]));
            EXPECT_EQ(pictureOf(counter->servedFood()), "Phase6_CanteenFood" + std::to_string(food) + ".png");
            EXPECT_EQ(pictureOf(counter->bubblePicture()), "Phase6_FoodCook" + std::to_string(dish) + ".png");
            EXPECT_EQ(counter->bubblePicture()->getNumberOfRunningActions(), 1);
            EXPECT_EQ(counter->bigPlate()->getNumberOfRunningActions(), 0);
            EXPECT_EQ(played(dishVoice[dish]), 1);
            EXPECT_EQ(played(dishVoice[3 - dish]), 0);
            up(dropCentre());
            seconds(0.1f);
            EXPECT_EQ(bursts(), 1);
            EXPECT_EQ(counter->particleLayer()->burstPosition(), servedAt[food - 1]);
        }
    }
}

// In the 3 s between serving and the station, the counter takes no touch.
TEST_F(CanteenTest, TouchesBeforeTheStationOpensAreIgnored) {
    startWith(2, 2);
    until(7.0f);
    serve();
    const double served = doneAt;
    // Includes food 2, the one requested, so a second serving is ruled out as well.
    for (int k = 1; k <= 3; ++k) {
        drag(at(counter->food(k)), dropCentre(), 4);
        EXPECT_EQ(at(counter->food(k)), counter->home(k));
    }
    tap(dropCentre());
    EXPECT_FALSE(counter->isDragging());
    EXPECT_EQ(counter->bigPlate()->getNumberOfRunningActions(), 0);
    until(float(served) + kStationOpens - 0.05f);
    EXPECT_EQ(station(), nullptr);
    EXPECT_TRUE(counter->bubble()->isVisible());
    until(float(served) + kStationOpens + 0.05f);
    ASSERT_NE(station(), nullptr);
    EXPECT_EQ(station()->getLocalZOrder(), 100);
    EXPECT_FALSE(counter->bubble()->isVisible());
    EXPECT_FALSE(counter->bubblePicture()->isVisible());
    // While it cooks, the counter's foods stay where they are.
    seconds(kStationIn);
    drag(counter->home(3), dropCentre(), 4);
    EXPECT_EQ(at(counter->food(3)), counter->home(3));
}

TEST_F(CanteenTest, TheCookedDishIsShownTheChildClapsAndTheMapFollows) {
    startWith(1, 2);
    until(7.0f);
    openStation();
    playStation();
    // The station handed back in the frame it went; the counter saw it in the next.
    EXPECT_FALSE(isCookView);
    EXPECT_FALSE(isFoodCook);
    const double back = doneAt;
    // The clap waits behind one idle. The checks below show that the idle cycle and its 7-s timer
    // are stopped, so no new round can cut into this track.
    EXPECT_EQ(childTrack(), (std::vector<std::string>{"idle", "clap2", "idle-eb", "idle"}));
    EXPECT_FALSE(counter->isScheduled(&Phase6_CanteenView::characterAnim));
    EXPECT_EQ(counter->background()->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(counter->cookedDish()->isVisible());
    seconds(0.5f);
    EXPECT_TRUE(counter->cookedDish()->isVisible());
    EXPECT_EQ(pictureOf(counter->cookedDish()), "Phase6_FoodCook2.png");
    EXPECT_EQ(counter->particleLayer()->burstPosition(), at(counter->cookedDish()));
    // The food on the plate was served: the display takes no second one.
    drag(counter->home(1), dropCentre(), 4);
    EXPECT_EQ(at(counter->food(1)), counter->home(1));
    EXPECT_EQ(played("lets make cheesy sandwitch.mp3"), 1);
    // The map is due 3.5 s after the hand-back, counted from `back` so that the drag above doesn't
    // shift it.
    until(float(back) + 3.45f);
    EXPECT_EQ(runningScene(), "Phase6_CanteenView");
    until(float(back) + 3.55f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
}

// With the station open, the counter's and the station's handlers both hear the back key: the
// level map is built once, nothing of either is left to happen, and a later visit plays.
TEST_F(CanteenTest, TheBackKeyWhileCookingLeavesOnceAndALaterVisitPlaysFully) {
    startWith(3, 1);
    until(6.5f);
    openStation();
    playUntilStep(2);
    // The step would count 2.2 s after the pouring starts, so the key below arrives while
    // changeSeqNo is still waiting.
    use(Thing::Salt);  // the salt is pouring: its step and hint are pending
    Station* s = station();
    ASSERT_TRUE(s->isScheduled(&Station::changeSeqNo));
    // Holds a reference so that the station can still be asked about its schedule after the key,
    // even if the scene lets go of it.
    engine::RefPtr<Station> keep(s);
    key(engine::kKeyBack);
    EXPECT_FALSE(s->isScheduled(&Station::changeSeqNo));
    EXPECT_FALSE(s->isScheduled(&Station::showToolHint));
    EXPECT_FALSE(counter->isScheduled(&Phase6_CanteenView::characterAnim));
    for (const auto& effect : sound->effects()) EXPECT_FALSE(sound->isPlaying(effect)) << effect.file;
    // Effects are kept in the order they were started, so entries from this index on began after
    // the key; the loop below reports each by its file name.
    const size_t soundsAtKey = sound->effects().size();
    seconds(10);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
    for (size_t i = soundsAtKey; i < sound->effects().size(); ++i) ADD_FAILURE() << sound->effects()[i].file;
    EXPECT_TRUE(isCookView);  // the station never closed

    // Drops the test's own references to the old station and counter before the next visit is
    // built.
    keep = {};
    counter = {};
    director().replaceScene(Phase6_CanteenView::createScene());
    // The replacement takes effect with a frame, so the running scene is read after one has
    // passed.
    frames(1);
    counter = dynamic_cast<Phase6_CanteenView*>(director().getRunningScene()->mainLayer());
    ASSERT_TRUE(counter);
    EXPECT_FALSE(isCookView);
    // A span, not until(): the clock has run on from the first visit, so the new counter's opening
    // has to be timed from here.
    seconds(6.5f);
    openStation();
    playStation();
    seconds(4.0f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    // One map for the back key and one for the finished dish.
    EXPECT_EQ(scenesBuilt["LevelScreen"], 2);
}

TEST_F(CounterTest, TheBackKeyOnTheCounterLeavesForTheMapAndOtherKeysDoNothing) {
    start();
    until(2.0f);
    key(4);
    key(engine::kKeyBack + 1);
    EXPECT_EQ(runningScene(), "Phase6_CanteenView");
    key(engine::kKeyBack);
    // At 2 s both calls are still pending (the story goes at about 5.7 s, the voice comes at 6.2
    // s), so the key has to cancel them. The 8 s that follow run past both moments and would
    // reveal a late voice or a second map.
    EXPECT_FALSE(counter->isScheduled(&Phase6_CanteenView::EntrySound));
    EXPECT_FALSE(counter->isScheduled(&Phase6_CanteenView::removeStoryView));
    seconds(8);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
    EXPECT_EQ(entryVoices(), 0);
}

}  // namespace
}  // namespace canteen_test
