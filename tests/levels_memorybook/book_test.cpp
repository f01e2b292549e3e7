// The book page: its layout, the intro that keeps touches off the book, the decorations'
// wiggles and pulses, and the back key from every page.
#include <cmath>
#include <functional>

#include "memorybook_fixture.h"
#include "shell/setting_penal.h"

namespace memorybook_test {
namespace {

TEST_F(MemoryBookTest, BookPageStandsWhereItsLayoutSays) {
    start();
    const Vec2 boards[] = {{}, {257, 682}, {747, 685}, {258, 364}, {748, 367}};
    for (int d = 1; d <= Book::kBoxes; ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(at(book->box(d)), kBoxAt[d]);
        EXPECT_EQ(at(book->board(d)), boards[d]);
        EXPECT_EQ(book->box(d)->getPicture()->fileName(), "Phase5_Box" + std::to_string(d) + ".png");
    }
    const Vec2 tiles[] = {{}, {663, 654}, {756, 654}, {848, 654}, {663, 558}, {756, 558}, {848, 558}};
    for (int d = 1; d <= Book::kTiles; ++d) {
        EXPECT_EQ(at(book->tile(d)), tiles[d]);
        EXPECT_EQ(book->tile(d)->getAnchorPoint(), (Vec2{0.5f, 1.0f}));
        // Hanging from its top: the whole tile lies below its anchor.
        EXPECT_LE(book->tile(d)->getBoundingBox().maxY(), tiles[d].y + 0.01f);
    }
    const Vec2 pets[] = {{}, {653, 234}, {748, 232}, {848, 232}};
    const Vec2 parts[] = {{}, {260, 552}, {177, 491}, {344, 615}};
    for (int d = 1; d <= Book::kPets; ++d) {
        EXPECT_EQ(at(book->petIcon(d)), pets[d]);
        EXPECT_EQ(at(book->puzzlePart(d)), parts[d]);
    }
    // The pages wait at scale 0 above the book, the panel between them.
    EXPECT_EQ(book->timeTablePage()->getScale(), 0);
    EXPECT_EQ(book->photoPage()->getScale(), 0);
    EXPECT_EQ(book->timeTablePage()->getLocalZOrder(), 10);
    EXPECT_EQ(book->settingsPanel()->getLocalZOrder(), 5);
    for (int i = 1; i <= Book::kCells; ++i)
        EXPECT_EQ(book->cell(i)->getPicture()->fileName(), "CRV_Period" + std::to_string(Book::periodOfCell(i)) + ".png");
    EXPECT_EQ(book->cell(1)->getPosition(), (Vec2{403, 512}));  // on the page, at the origin
    EXPECT_EQ(book->cell(25)->getPosition(), (Vec2{885, 254}));
    EXPECT_EQ(book->cell(13)->getPosition(), (Vec2{650, 383}));
    if (haveContent) {
        EXPECT_EQ(played("StorySnd2.mp3"), 0);  // the intro speaks 0.2 s in
        seconds(0.3f);
        EXPECT_EQ(played("StorySnd2.mp3"), 1);
    }
}

// Touches while the story is told reach the book but do nothing there: no box opens, no click,
// also after the narrator has left at 3.2 s (the overlay stays until 4.2 s). The gear does
// nothing while she speaks.
TEST_F(MemoryBookTest, TouchesDuringTheIntroDoNothing) {
    start();
    for (float when : {0.5f, 3.0f, 4.0f}) {
        until(when);
        for (int k = 1; k <= Book::kBoxes; ++k) tap(kBoxAt[k]);
        if (when < 3.2f) tap(kGearAt);
    }
    seconds(1.0f);
    EXPECT_EQ(played("general_click.mp3"), 0);
    EXPECT_EQ(book->timeTablePage()->getScale(), 0);
    EXPECT_EQ(book->photoPage()->getScale(), 0);
    EXPECT_EQ(book->progress().puzzlesOpened, 0);
    EXPECT_FALSE(isPhase5DrawingViewOpen);
    EXPECT_FALSE(book->settingsPanel()->isOpen());
    // From 4.2 s on the book answers.
    EXPECT_FALSE(isPopup);
    tap(kBoxAt[3]);
    seconds(0.6f);
    EXPECT_EQ(played("general_click.mp3"), 1);
    EXPECT_EQ(book->timeTablePage()->getScale(), 1);
}

TEST_F(MemoryBookTest, DecorationsWiggleAndPulse) {
    start();
    auto swung = [this](float degrees) {
        int n = 0;
        for (int d = 1; d <= Book::kTiles; ++d) n += std::abs(book->tile(d)->getRotation() - degrees) < 0.01f;
        return n;
    };
    auto hopped = [this](float dy) {
        const Vec2 homes[] = {{}, {653, 234}, {748, 232}, {848, 232}};
        int n = 0;
        for (int d = 1; d <= Book::kPets; ++d) n += std::abs(at(book->petIcon(d)).y - (homes[d].y + dy)) < 0.01f;
        return n;
    };
    // Every 2.5 s one tile turns to 10° in 0.5 s, to −10° and back; one pet icon hops 20 up,
    // 10 below home and back, 0.3 s each. The second and third puzzle pieces wait 3 s and 3.5 s, then pulse
    // twice to 0.8 in 0.2-s steps, for ever; the first piece stays.
    until(2.8f);
    EXPECT_EQ(hopped(20), 1);
    until(3.0f);
    EXPECT_EQ(swung(10), 1);
    EXPECT_EQ(book->puzzlePart(2)->getScaleX(), 1);
    until(3.2f);
    EXPECT_NEAR(book->puzzlePart(2)->getScaleX(), 0.8f, 0.01f);
    EXPECT_EQ(book->puzzlePart(3)->getScaleX(), 1);
    until(3.5f);
    EXPECT_EQ(swung(-10), 1);
    until(3.7f);
    EXPECT_NEAR(book->puzzlePart(3)->getScaleX(), 0.8f, 0.01f);
    until(3.8f);
    EXPECT_NEAR(book->puzzlePart(2)->getScaleX(), 1.0f, 0.01f);
    until(4.05f);
    EXPECT_EQ(swung(0), Book::kTiles);
    EXPECT_EQ(hopped(0), Book::kPets);
    EXPECT_EQ(book->puzzlePart(1)->getNumberOfRunningActions(), 0);
    until(5.3f);
    EXPECT_EQ(hopped(20), 1);
    until(6.8f);
    EXPECT_EQ(book->puzzlePart(2)->getScaleX(), 1);
    until(7.0f);
    EXPECT_NEAR(book->puzzlePart(2)->getScaleX(), 0.8f, 0.01f);
}

// The back key leaves for the map from the book and from each open page, also with a photo
// still being taken.
TEST_F(MemoryBookTest, BackKeyLeavesForTheMapFromEveryPage) {
    struct Case {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"book page", [] {}},
        {"during the intro", {}},
        {"time table", [this] { openTimeTable(); }},
        {"photo page", [this] { tap(kBoxAt[4]); seconds(0.6f); }},
        {"photo being taken", [this] { tap(kBoxAt[4]); seconds(0.6f); tap(kCameraAt); seconds(1.2f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.open) {
            startAfterIntro();
            c.open();
        } else {
            start();
            until(1.0f);
        }
        key(engine::kKeyBack);
        seconds(0.6f);
        EXPECT_EQ(runningScene(), "LevelScreen");
        EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
        seconds(2.0f);  // nothing of the book's is left to happen
        EXPECT_EQ(runningScene(), "LevelScreen");
    }
}

TEST_F(MemoryBookTest, OtherKeysDoNothing) {
    startAfterIntro();
    for (int code : {0, 5, 7, 42}) key(code);
    seconds(1.0f);
    EXPECT_EQ(runningScene(), "Phase5_SchoolMemoryBook");
}

}  // namespace
}  // namespace memorybook_test
