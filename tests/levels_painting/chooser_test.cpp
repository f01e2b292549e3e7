// The picture chooser: its pages of six, the page buttons and the busy lock, the choice that
// opens the canvas, the wiggle, and the ways back to the puzzle room.
#include <set>

#include "engine/core/random.h"
#include "painting_fixture.h"
#include "shell/Particle.h"

namespace painting_test {
namespace {

// Design positions of the six places on a page (top centre of each picture).
constexpr Vec2 kPlaces[] = {{244, 684}, {511, 684}, {778, 684}, {244, 377}, {511, 377}, {778, 377}};
// Well inside picture k's box once its page is in (the box hangs down from its place).
Vec2 onPicture(int k) { return kPlaces[(k - 1) % 6] - Vec2{0, 120}; }

class ChooserTest : public PaintingTest {
protected:
    int livePictures() const {
        int n = 0;
        for (int k = 1; k <= chooser->pictureCount(); ++k) n += chooser->picture(k)->getOpacity() == 255;
        return n;
    }
    // Next (or previous) once the busy lock is over, and the page settled.
    void turn(bool forward) {
        tap(at(forward ? chooser->nextButton() : chooser->prevButton()));
        seconds(1.7f);
    }
};

TEST_F(ChooserTest, EachCategoryBuildsItsPicturesOnPagesOfSix) {
    struct Case {
        int category;
        bool letters;
        int pictures, lastPage;
        const char* voice;
        const char* firstPicture;
    } cases[] = {
        {1, true, 26, 4, "3_Select any alphabet to color.mp3", "SubLvlAlpha_1.png"},
        {2, false, 10, 1, "2_Select alphabets or numbers to color them.mp3", "SubLvlNumber_1.png"},
        {0, false, 10, 1, "2_Select alphabets or numbers to color them.mp3", "SubLvlNumber_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        TearDown();
        SetUp();
        startChooser(c.category);
        EXPECT_EQ(chooser->letters(), c.letters);
        ASSERT_EQ(chooser->pictureCount(), c.pictures);
        EXPECT_EQ(chooser->lastPage(), c.lastPage);
        EXPECT_EQ(chooser->picture(1)->getPicture()->fileName(), c.firstPicture);
        for (int k = 1; k <= c.pictures; ++k) {
            engine::Sprite* p = chooser->picture(k);
            EXPECT_EQ(p->getParent(), chooser->pageLayer((k - 1) / 6)) << k;
            EXPECT_EQ(p->getPosition(), kPlaces[(k - 1) % 6]) << k;
            EXPECT_EQ(p->getAnchorPoint(), Vec2(0.5f, 1.0f));
            EXPECT_EQ(p->getOpacity(), k <= 6 ? 255 : 250) << k;
        }
        for (int p = 0; p < ChoosePaintLevel::kPages; ++p) EXPECT_EQ(chooser->pageLayer(p)->getPosition(), Vec2(1000, 0));
        EXPECT_EQ(chooser->prevButton()->getOpacity(), 150);
        EXPECT_EQ(chooser->nextButton()->getOpacity(), 255);

        // Page 0 waits half a second, then springs in; the voice comes with it.
        until(0.48f);
        EXPECT_EQ(chooser->pageLayer(0)->getPosition(), Vec2(1000, 0));
        EXPECT_EQ(played(c.voice), 0);
        until(0.51f);
        EXPECT_EQ(played(c.voice), 1);
        until(1.31f);
        EXPECT_EQ(chooser->pageLayer(0)->getPosition(), Vec2(0, 0));
    }
}

TEST_F(ChooserTest, ThePageButtonsWalkThroughEveryPageAndStopAtTheEnds) {
    startChooser(1);
    seconds(1.5f);
    // Previous on the first page is dimmed and does nothing.
    const int clicks = played("buttons.mp3");
    tap(at(chooser->prevButton()));
    EXPECT_EQ(chooser->currentPage(), 0);
    EXPECT_EQ(played("buttons.mp3"), clicks);

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        turn(true);
        EXPECT_EQ(chooser->currentPage(), page);
        EXPECT_EQ(chooser->pageLayer(page)->getPosition(), Vec2(0, 0));
        EXPECT_EQ(chooser->pageLayer(page - 1)->getPosition(), Vec2(-1000, 0));
        EXPECT_EQ(livePictures(), page == 4 ? 2 : 6);
        EXPECT_EQ(chooser->picture(page * 6 + 1)->getOpacity(), 255);
        EXPECT_EQ(chooser->prevButton()->getOpacity(), 255);
        EXPECT_EQ(chooser->nextButton()->getOpacity(), page == 4 ? 150 : 255);
    }
    // Next on the last page does nothing; back down to the first page.
    tap(at(chooser->nextButton()));
    EXPECT_EQ(chooser->currentPage(), 4);
    for (int page = 3; page >= 0; --page) {
        SCOPED_TRACE(page);
        turn(false);
        EXPECT_EQ(chooser->currentPage(), page);
        EXPECT_EQ(chooser->pageLayer(page)->getPosition(), Vec2(0, 0));
        EXPECT_EQ(chooser->pageLayer(page + 1)->getPosition(), Vec2(1000, 0));
    }
    EXPECT_EQ(chooser->prevButton()->getOpacity(), 150);
    EXPECT_EQ(livePictures(), 6);
}

TEST_F(ChooserTest, TheBusyLockTurnsOnePageForTwoQuickTapsAndBlocksPicturesSlidingAway) {
    startChooser(2);
    seconds(1.5f);
    tap(at(chooser->nextButton()));
    seconds(0.5f);
    tap(at(chooser->nextButton()));
    EXPECT_EQ(chooser->currentPage(), 1);
    EXPECT_EQ(played("buttons.mp3"), 1);
    // Picture 2 of the page sliding away is asleep (250) and the background is busy.
    tap(onPicture(2));
    seconds(1.0f);
    EXPECT_EQ(whichPaintNo, 1);
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    EXPECT_EQ(bursts(), 0);
}

TEST_F(ChooserTest, APictureIsChosenByItsNumberWithinTheCategoryAndOpensTheCanvas) {
    struct Case {
        int category, page, number;
        float delay;  // until the canvas is asked for
        float stretch;  // of the vertical pulse
    } cases[] = {
        {1, 0, 2, 0.5f, 1.3f},
        {1, 4, 26, 0.5f, 1.3f},
        {2, 1, 7, 0.4f, 1.1f},
        {2, 0, 1, 0.4f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        TearDown();
        SetUp();
        standIn("Phase4_Drawing");
        startChooser(c.category);
        seconds(1.5f);
        for (int p = 0; p < c.page; ++p) turn(true);
        const double tapped = director().getTotalTime();
        down(onPicture(c.number));
        EXPECT_EQ(whichPaintNo, c.number);
        engine::Sprite* chosen = chooser->picture(c.number);
        const Vec2 burstAt = chosen->getPosition() - Vec2{0, 50};
        up(onPicture(c.number));
        // Later taps do nothing: the background waits 3 s.
        tap(onPicture(c.number == 1 ? 2 : 1));
        float tallest = 0;
        double left = 0;
        while (runningScene() == "ChoosePaintLevel" && director().getTotalTime() < tapped + 2) {
            tallest = std::max(tallest, chosen->getScaleY());
            EXPECT_EQ(chosen->getScaleX(), 1.0f);
            frames(1);
            left = director().getTotalTime();
        }
        EXPECT_EQ(whichPaintNo, c.number);
        EXPECT_NEAR(tallest, c.stretch, 1e-3);
        EXPECT_EQ(runningScene(), "Phase4_Drawing");
        EXPECT_NEAR(left - tapped, c.delay + 1 / 60.0, 0.005);
        ASSERT_EQ(bursts(), 1);
        EXPECT_NEAR(startTimes("success_particle_4.mp3")[0] - tapped, 0.2 + 1 / 60.0, 0.005);
        EXPECT_EQ(chooser->particleLayer()->burstPosition(), burstAt);
        EXPECT_TRUE(director().isInTransition());
    }
}

TEST_F(ChooserTest, TheWiggleTurnsOnlyPicturesOfTheCurrentPage) {
    startChooser(1);
    seconds(1.5f);
    for (int p = 0; p < 4; ++p) turn(true);
    std::set<int> wiggled;
    for (int round = 0; round < 12; ++round) {
        seconds(2.5f);
        frames(10);
        for (int k = 1; k <= 26; ++k)
            if (chooser->picture(k)->getRotation() != 0) wiggled.insert(k);
    }
    EXPECT_EQ(wiggled, (std::set<int>{25, 26}));
}

TEST_F(ChooserTest, TheBackButtonLeavesAtOnceAndTheBackKeyThroughAFade) {
    startChooser(1);
    seconds(1.0f);
    tap(at(chooser->backButton()));
    EXPECT_EQ(runningScene(), "Phase4_MainRoom");
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(played("buttons.mp3"), 1);

    TearDown();
    SetUp();
    startChooser(2);
    seconds(0.6f);
    ASSERT_EQ(played("2_Select alphabets or numbers to color them.mp3"), 1);
    key(3);  // another key does nothing
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    key(engine::kKeyBack);
    EXPECT_EQ(runningScene(), "Phase4_MainRoom");
    EXPECT_TRUE(director().isInTransition());
    EXPECT_FALSE(sound->isPlaying(*lastOf("2_Select alphabets or numbers to color them.mp3")));
    EXPECT_EQ(scenesBuilt["Phase4_MainRoom"], 1);
}

}  // namespace
}  // namespace painting_test
