// The serving stage: the tray, the patty onto the bun, the dressing panel, the sauces, the
// cheese, the top of the dish and the hand-back.
#include "canteen_fixture.h"
#include "engine/ui/progress_bar.h"
#include "shell/Particle.h"

namespace canteen_test {
namespace {

// Plays the station from the step that puts the patty on the bun to its removal, and compares
// positions, opacities, pictures, bursts and sounds at set moments. A test first brings a fresh
// station to the step it needs, then drops a thing or taps a button and advances the clock between
// checks. The checks must stay in time order, because the clock only runs forward and later states
// build on earlier ones. Burst and click counts are compared with a value taken just before the
// action, since the steps played on the way may have added their own.
class ServingTest : public CanteenTest {
protected:
    // Serves food 1 for the dish and plays up to the serving step.
    void reach(int step, int dish = 1) {
        // The dish only changes what is cooked: the food served first is 1 for both dishes. The
        // station can be opened only after the counter's opening, hence the wait until 6.5 s.
        startWith(1, dish);
        until(6.5f);
        openStation();
        playUntilStep(step);
    }
    Station* s() const { return station(); }
    // Both parts are needed: the right index on a hidden arrow does not count as a hint.
    bool arrowAt(int hint) const { return s()->hintArrow()->isVisible() && s()->hintIndex() == hint; }
    // Drops the patty and waits until the panel is in.
    void panelIn() {
        // The assertion at the end leaves only this helper when it fails; the calling test carries
        // on, so its later failures may be mere consequences.
        use(Thing::Patty);
        seconds(0.85f);
        ASSERT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 0));
    }
    // A thumbnail counts as shown at any scale above 0, so one still shrinking is included. Let a
    // page turn finish before calling this. The numbers come back in rising order and start at 1.
    std::vector<int> shownThumbnails() const {
        std::vector<int> shown;
        for (int k = 1; k <= Station::kThumbnails; ++k)
            if (s()->thumbnail(k)->getScaleX() > 0) shown.push_back(k);
        return shown;
    }
};

// The two dishes differ in their bread and in where the top comes to rest.
TEST_F(ServingTest, EachDishIsBuiltWithItsOwnBreadAndTop) {
    struct Case {
        int dish;
        const char *bottom, *top;
        Vec2 topAt;
    } cases[] = {{1, "Phase6_BurgerBottom.png", "Phase6_BurgerTop.png", {485, 342}},
                 {2, "Phase6_BreadBottom.png", "Phase6_BreadTop.png", {498, 298}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("dish " + std::to_string(c.dish));
        // The framework has already run SetUp once, so each row first tears that down and builds
        // its own fixture. The last row's fixture is left for the framework to tear down.
        TearDown();
        SetUp();
        reach(4, c.dish);
        EXPECT_EQ(pictureOf(s()->bottomBun()), c.bottom);
        EXPECT_EQ(pictureOf(s()->topBun()), c.top);
        // The top waits 1000 points straight above its resting place: the burger's at (485, 1342),
        // the sandwich's at (498, 1298). Only its height has to change later.
        EXPECT_EQ(at(s()->topBun()), c.topAt + Vec2(0, 1000));
        EXPECT_FALSE(s()->bunPatty()->isVisible());
        EXPECT_EQ(s()->platePatty()->getScaleX(), 0.6f);
        for (int k = 1; k <= Station::kDressings; ++k) EXPECT_EQ(s()->dressing(k)->getOpacity(), 0);
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(s()->sauceBar(k)->getPercentage(), 0);
        for (int k = 1; k <= Station::kCrumbs; ++k) {
            EXPECT_EQ(s()->crumb(k)->getOpacity(), 0);
            // Odd crumbs lie straight and even ones are turned by -40, so crumb 1 has 0 and crumb
            // 2 has -40.
            EXPECT_EQ(s()->crumb(k)->getRotation(), k % 2 ? 0 : -40);
        }
        EXPECT_GT(at(s()->grater()).x, 1024);
        EXPECT_EQ(shownThumbnails(), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(s()->previousArrow()->getOpacity(), Station::kDisabled);
        EXPECT_TRUE(s()->previousArrow()->isFlippedX());
        EXPECT_EQ(s()->nextArrow()->getOpacity(), 255);
        EXPECT_EQ(s()->closeButton()->getOpacity(), Station::kDisabled);

        playUntilStep(8, 4);
        seconds(4.85f);
        EXPECT_EQ(at(s()->topBun()), c.topAt);
    }
}

TEST_F(ServingTest, ThePattyGoesOntoTheBunAndThePanelDropsIn) {
    reach(4);
    seconds(0.5f);
    EXPECT_TRUE(arrowAt(7));
    // The way to step 4 has its own bursts, so only the difference counts.
    const int burstsBefore = bursts();
    use(Thing::Patty);
    EXPECT_EQ(s()->platePatty()->getOpacity(), Station::kPattyUsed);
    EXPECT_FALSE(s()->hintArrow()->isVisible());
    seconds(0.3f);
    EXPECT_FALSE(s()->platePatty()->isVisible());
    EXPECT_TRUE(s()->bunPatty()->isVisible());
    EXPECT_EQ(bursts(), burstsBefore + 1);
    EXPECT_EQ(s()->particleLayer()->burstPosition(), at(s()->bunPatty()));
    seconds(0.5f);
    EXPECT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 0));
    seconds(0.25f);
    EXPECT_GT(at(s()->smallPlate()).x, 1024);
    EXPECT_TRUE(arrowAt(8));
    // Dropping the patty does not end the step; it lasts through the choice of dressing until the
    // panel is closed.
    EXPECT_EQ(s()->step(), 4);
}

// The arrows turn the pages; a disabled arrow, or the close button before a dressing is
// chosen, does nothing.
TEST_F(ServingTest, ThePanelsButtonsReactOnlyWhenEnabled) {
    reach(4);
    panelIn();
    // The rows share one station and run in order, so each starts on the page the row before left.
    // With three thumbnails to a page, page 1 shows 4 to 6 and page 2 only 7.
    struct Press {
        const char* name;
        engine::Sprite* (Station::*button)() const;
        bool reacts;
        int page;
        std::vector<int> thumbnails;
        uint8_t previous, next;
    } presses[] = {
        {"previous on page 0", &Station::previousArrow, false, 0, {1, 2, 3}, Station::kDisabled, 255},
        {"close before choosing", &Station::closeButton, false, 0, {1, 2, 3}, Station::kDisabled, 255},
        {"next to page 1", &Station::nextArrow, true, 1, {4, 5, 6}, 255, 255},
        {"next to page 2", &Station::nextArrow, true, 2, {7}, 255, Station::kDisabled},
        {"next on page 2", &Station::nextArrow, false, 2, {7}, 255, Station::kDisabled},
        {"previous to page 1", &Station::previousArrow, true, 1, {4, 5, 6}, 255, 255},
        {"previous to page 0", &Station::previousArrow, true, 0, {1, 2, 3}, Station::kDisabled, 255},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.name);
        const int clicks = played("buttons.mp3");
        tapNode((s()->*p.button)());
        EXPECT_EQ(played("buttons.mp3"), clicks + (p.reacts ? 1 : 0));
        // Long enough for the thumbnails to finish scaling, and also longer than the 0.3 s a
        // closing panel waits, so a close button that wrongly reacted would show in the position
        // check below.
        seconds(0.45f);
        EXPECT_EQ(s()->dressingPage(), p.page);
        EXPECT_EQ(shownThumbnails(), p.thumbnails);
        EXPECT_EQ(s()->previousArrow()->getOpacity(), p.previous);
        EXPECT_EQ(s()->nextArrow()->getOpacity(), p.next);
        EXPECT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 0));
        EXPECT_EQ(s()->step(), 4);
        if (p.page == 2) {  // thumbnails shrunk away cannot be chosen
            tap(at(s()->thumbnail(3)));
            EXPECT_EQ(s()->chosenDressing(), 0);
        }
    }
}

TEST_F(ServingTest, AChosenDressingFliesOntoTheBunAndCanBeReplaced) {
    reach(4);
    panelIn();
    const int burstsBefore = bursts();
    // Dressing 2 is on the first page and 6 on the second, so the second pass turns the page first
    // and also replaces a choice already lying on the bun.
    for (int k : {2, 6}) {
        SCOPED_TRACE("dressing " + std::to_string(k));
        if (k == 6) {
            tapNode(s()->nextArrow());
            seconds(0.45f);
        }
        const std::string picture = "Phase6_DressingUse" + std::to_string(k) + ".png";
        const Vec2 from = at(s()->thumbnail(k));
        // The choice is made as the finger goes down, so everything up to the release is checked
        // with the touch still held.
        down(from);
        EXPECT_EQ(s()->chosenDressing(), k);
        EXPECT_EQ(s()->closeButton()->getOpacity(), 255);
        EXPECT_FALSE(s()->hintArrow()->isVisible());
        EXPECT_TRUE(s()->flyingDressing()->isVisible());
        EXPECT_EQ(pictureOf(s()->flyingDressing()), picture);
        EXPECT_TRUE(near(at(s()->flyingDressing()), from, 12));
        // The pieces on the bun take the new picture at once but stay transparent during the
        // flight. On the second pass this also shows that the pieces of dressing 2 were hidden
        // again.
        for (int d = 1; d <= Station::kDressings; ++d) {
            EXPECT_EQ(pictureOf(s()->dressing(d)), picture);
            EXPECT_EQ(s()->dressing(d)->getOpacity(), 0);
        }
        up(from);
        seconds(0.5f);
        EXPECT_FALSE(s()->flyingDressing()->isVisible());
        EXPECT_EQ(at(s()->flyingDressing()), Vec2(489, 275));
        EXPECT_TRUE(arrowAt(9));
        seconds(0.25f);
        for (int d = 1; d <= Station::kDressings; ++d) EXPECT_EQ(s()->dressing(d)->getOpacity(), 255);
    }
    EXPECT_EQ(bursts(), burstsBefore + 2);
    EXPECT_EQ(s()->step(), 4);
}

// A used close button stays used: the panel, still in place for 0.3 s, takes no dressing
// that would enable it again, so the step counts once and the first sauce can be used.
TEST_F(ServingTest, TheCloseButtonWorksOnceEvenIfThePanelIsTappedAsItLeaves) {
    reach(4);
    panelIn();
    tapNode(s()->thumbnail(1));
    seconds(0.5f);
    const int clicks = played("buttons.mp3"), burstsBefore = bursts();
    tapNode(s()->closeButton());
    EXPECT_EQ(played("buttons.mp3"), clicks + 1);
    EXPECT_EQ(s()->closeButton()->getOpacity(), Station::kCloseUsed);
    EXPECT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 0));  // it waits 0.3 s before leaving
    // Both taps fall within the 0.3 s wait, while the panel is still in place. Neither may change
    // the dressing, the page or the close button.
    tapNode(s()->thumbnail(3));
    tapNode(s()->nextArrow());
    EXPECT_EQ(s()->chosenDressing(), 1);
    EXPECT_EQ(s()->dressingPage(), 0);
    EXPECT_EQ(s()->closeButton()->getOpacity(), Station::kCloseUsed);
    tapNode(s()->closeButton());
    EXPECT_EQ(played("buttons.mp3"), clicks + 1);
    seconds(0.6f);
    EXPECT_EQ(s()->step(), 5);
    seconds(0.3f);
    EXPECT_EQ(s()->dressingPanel()->getPosition(), Vec2(0, 1000));
    seconds(0.15f);
    EXPECT_TRUE(arrowAt(10));
    EXPECT_EQ(bursts(), burstsBefore);
    // A close counted twice would have moved the step on to 6 by now.
    seconds(1.0f);
    EXPECT_EQ(s()->step(), 5);
    use(Thing::Sauce1);
    EXPECT_FALSE(s()->isDragging());
    EXPECT_EQ(s()->tool(4)->getOpacity(), Station::kToolUsed);
}

TEST_F(ServingTest, EachSauceZigzagsOverTheBunAndItsStripeAppears) {
    // The last two fields are the hint expected next and the seconds from the drop until it shows.
    // The second sauce's is later, as the grater has to come in first.
    struct Case {
        Thing sauce;
        int bar;
        Vec2 lastLeg;
        int hintNext;
        float hintAfter;
    } cases[] = {{Thing::Sauce1, 1, {577, 363}, 11, 1.5f}, {Thing::Sauce2, 2, {591, 354}, 12, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.sauce));
        TearDown();
        SetUp();
        // The number of a thing is also the step at which it is used, here 5 or 6.
        reach(int(c.sauce));
        engine::Sprite* bottle = sprite(c.sauce);
        const Vec2 home = at(bottle);
        const int step = s()->step(), burstsBefore = bursts();
        use(c.sauce);
        EXPECT_EQ(bottle->getOpacity(), Station::kToolUsed);
        EXPECT_EQ(bottle->getRotation(), 180);
        EXPECT_EQ(bottle->getLocalZOrder(), 10);
        // The deadlines below are all measured from the drop, so the frames spent on one check do
        // not push back the next.
        const double dropped = doneAt;
        // Halfway through the 1.4 s pour, so an evenly growing stripe stands near 50 percent.
        until(float(dropped) + 0.7f);
        EXPECT_NEAR(s()->sauceBar(c.bar)->getPercentage(), 50, 3);
        until(float(dropped) + 1.4f);
        EXPECT_TRUE(near(at(bottle), c.lastLeg, 2));
        EXPECT_EQ(s()->sauceBar(c.bar)->getPercentage(), 100);
        EXPECT_EQ(bursts(), burstsBefore + 1);
        EXPECT_EQ(s()->step(), step);
        until(float(dropped) + 1.55f);
        EXPECT_EQ(s()->step(), step + 1);
        until(float(dropped) + 1.95f);
        EXPECT_EQ(at(bottle), home);
        EXPECT_EQ(bottle->getRotation(), 0);
        // For the first sauce this moment, 1.55 s, is already past after the wait for 1.95 s, so
        // its hint is in effect checked at the later time.
        until(float(dropped) + c.hintAfter + 0.05f);
        EXPECT_TRUE(arrowAt(c.hintNext));
        if (c.sauce == Thing::Sauce2) {
            EXPECT_EQ(at(s()->grater()), s()->graterHome());
            EXPECT_EQ(played("some cheese!.mp3"), 1);
        }
    }
}

// A used patty (200), sauce bottle or grater (250) cannot be picked up again, even at its step.
TEST_F(ServingTest, UsedThingsCannotBeTakenAgain) {
    const Thing things[] = {Thing::Patty, Thing::Sauce1, Thing::Sauce2, Thing::Grater};
    for (Thing t : things) {
        SCOPED_TRACE(nameOf(t));
        TearDown();
        SetUp();
        reach(int(t));
        const int step = s()->step();
        use(t);
        seconds(0.2f);  // on its way: the step has not moved on yet
        // Had the step moved on, the touch below could be refused for that reason alone and would
        // say nothing about used things.
        ASSERT_EQ(s()->step(), step);
        const int picks = played("toolPick.mp3");
        // Read after the wait, because the thing is moving and the touch must land where it is
        // now.
        const Vec2 where = at(sprite(t));
        down(where);
        EXPECT_FALSE(s()->isDragging());
        // The touch is played to its end, so a drag begun by mistake would be let go away from its
        // target and heard as a fly back.
        move(where + Vec2(40, 40));
        up(where + Vec2(40, 40));
        EXPECT_EQ(played("toolPick.mp3"), picks);
        EXPECT_EQ(played("tool_fly_back.mp3"), 0);
    }
}

TEST_F(ServingTest, TheCheeseFallsTheTopDropsOnAndTheStationHandsBack) {
    reach(7, 2);
    const int burstsBefore = bursts();
    use(Thing::Grater);
    EXPECT_EQ(s()->grater()->getOpacity(), Station::kToolUsed);
    const double dropped = doneAt;
    EXPECT_TRUE(near(at(s()->grater()), {421, 297}, 4));
    // Seconds from the drop at which each group of four crumbs is fully shown: crumbs 1 to 4 by
    // 0.2 s, 5 to 8 by 1.2 s, and so on. The last group stops at the final crumb if it has fewer
    // than four.
    const float crumbsAt[] = {0.2f, 1.2f, 2.2f, 3.2f};
    for (int group = 0; group < 4; ++group) {
        // This has to come before the group's own checks: 3.05 s lies between the end of the third
        // group at 2.22 s and the first look at the fourth at 3.1 s.
        if (group == 3) {  // the grater has crossed the bun
            until(float(dropped) + 3.05f);
            EXPECT_TRUE(near(at(s()->grater()), {635, 282}, 2));
        }
        // Looking 0.1 s before and 0.02 s after brackets the moment, so crumbs that appear too
        // early fail as well as late ones.
        until(float(dropped) + crumbsAt[group] - 0.1f);
        EXPECT_LT(s()->crumb(group * 4 + 1)->getOpacity(), 255) << group;
        until(float(dropped) + crumbsAt[group] + 0.02f);
        for (int k = group * 4 + 1; k <= std::min(group * 4 + 4, Station::kCrumbs); ++k)
            EXPECT_EQ(s()->crumb(k)->getOpacity(), 255) << k;
        const char* block[] = {"Phase6_cheese0.png", "Phase6_cheese1.png", "Phase6_cheese2.png", "Phase6_cheese2.png"};
        EXPECT_EQ(pictureOf(s()->cheeseBlock()), block[group]);
    }
    until(float(dropped) + 3.75f);
    EXPECT_GT(at(s()->grater()).x, 1024);
    until(float(dropped) + 4.85f);
    EXPECT_EQ(at(s()->topBun()), Vec2(498, 298));
    EXPECT_EQ(bursts(), burstsBefore + 1);
    // The finished dish stays in view for about a second after the top lands. The station then
    // slides 1000 points to the right, and isCookView stays set until it is removed.
    until(float(dropped) + 5.95f);
    EXPECT_EQ(s()->getPositionX(), 0);
    until(float(dropped) + 7.05f);
    EXPECT_EQ(s()->getPositionX(), 1000);
    EXPECT_TRUE(isCookView);
    until(float(dropped) + 8.05f);
    // From here on s() is null, so the remaining checks use only sounds, globals and the counter.
    EXPECT_EQ(station(), nullptr);
    EXPECT_EQ(played("get it ready to serve!.mp3"), 1);
    EXPECT_FALSE(isCookView);
    EXPECT_FALSE(isFoodCook);  // the counter has seen it already
    // Accepts a dish that is already visible or one whose appearance is still running as an
    // action.
    EXPECT_TRUE(counter->cookedDish()->getNumberOfRunningActions() > 0 || counter->cookedDish()->isVisible());
}

}  // namespace
}  // namespace canteen_test
