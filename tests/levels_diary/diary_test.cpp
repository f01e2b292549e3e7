// The diary's cover, tools and sub-panel: what stands where at creation, what each tool shows
// and changes, the page buttons, the stickers and the back key.
#include "diary_fixture.h"

#include "shell/SpriteMask.h"

namespace diary_test {
namespace {

using engine::Color3B;
using engine::Sprite;

TEST_F(DiaryTest, OpensWithTheCoverUnderItsCompositorAndThePanelParkedAboveTheScreen) {
    start();
    struct Case {
        const char* what;
        engine::Node* node;
        Vec2 at;
        int z;
    } cases[] = {
        {"diary", level->diary(), {512, 404}, 0},
        {"cover", level->cover(), {512, 404}, 2},
        {"pattern", level->patternOverlay(), {512, 404}, 2},
        {"compositor", level->compositor(), {0, 0}, 4},
        {"title field", level->titleField(), {496, 522}, 99},
        {"sub-panel", level->subPanel(), {0, 500}, 16},
        {"tool 1", level->toolButton(1), {119, 587}, 15},
        {"tool 4", level->toolButton(4), {910, 295}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.node);
        EXPECT_EQ(c.node->getPosition(), c.at);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
    }
    EXPECT_EQ(level->cover()->getColor(), (Color3B{132, 251, 133}));
    EXPECT_FALSE(level->patternOverlay()->isVisible());
    // The compositor cuts the diary's shape and keeps the diary in the scene with the erase blend.
    EXPECT_EQ(level->compositor()->maskSprite(), level->diary());
    EXPECT_EQ(level->diary()->getBlendFunc(), engine::BlendFunc::erase());
    // Only sticker choices 1..5 have their size before any tool is chosen.
    for (int i = 1; i <= Phase3_MyDiary::kChoices; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(level->stickerChoice(i)->getScaleX(), i <= 5 ? 0.4f : 0.0f);
        EXPECT_EQ(level->colourSwatch(i)->getScaleX(), 0.0f);
        EXPECT_EQ(level->patternThumbnail(i)->getScaleX(), 0.0f);
        EXPECT_EQ(level->swatchFrame(i)->getScaleX(), 0.0f);
    }
    EXPECT_EQ(level->nextButton()->getOpacity(), 255);
    EXPECT_EQ(level->previousButton()->getOpacity(), 150);
    EXPECT_TRUE(level->previousButton()->isFlippedX());
}

TEST_F(DiaryTest, ToolButtonsWiggleInTurnASecondApart) {
    start();
    // Button d starts growing d seconds into its 4.6-second cycle.
    auto firstGrowth = [&](int d) {
        const float rest = level->toolButton(d)->getScaleX();
        for (int f = 0; f < 60 * 5; ++f) {
            frames(1);
            if (level->toolButton(d)->getScaleX() > rest + 1e-3f) return director().getTotalTime();
        }
        return -1.0;
    };
    double previous = 0;
    for (int d = 1; d <= Phase3_MyDiary::kTools; ++d) {
        SCOPED_TRACE(d);
        const double t = firstGrowth(d);
        EXPECT_NEAR(t, d, 0.05);
        EXPECT_GT(t, previous);
        previous = t;
    }
}

TEST_F(DiaryTest, TheStoryGoesAfter4_2SecondsAndTheVoiceHalfASecondLater) {
    start();
    until(4.6f);
    EXPECT_EQ(played("Let us decorate the book!.mp3"), 0);
    until(4.75f);
    ASSERT_EQ(played("Let us decorate the book!.mp3"), 1);
    EXPECT_NEAR(lastOf("Let us decorate the book!.mp3")->time, 4.7, 0.02);
}

TEST_F(DiaryTest, EachToolShowsItsFirstPageAndChangesItsOwnThing) {
    start();
    chooseTool(Phase3_MyDiary::kCoverColour);
    EXPECT_EQ(level->subPanel()->getPosition(), (Vec2{0, 0}));
    EXPECT_EQ(level->colourSwatch(1)->getScaleX(), 1.0f);
    EXPECT_EQ(level->swatchFrame(5)->getScaleX(), 1.0f);
    EXPECT_EQ(level->colourSwatch(6)->getScaleX(), 0.0f);
    EXPECT_EQ(level->stickerChoice(1)->getScaleX(), 0.0f);
    chooseItem(2);
    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(2));

    chooseTool(Phase3_MyDiary::kCoverPattern);
    EXPECT_EQ(level->patternThumbnail(3)->getScaleX(), 0.05f);
    EXPECT_EQ(level->colourSwatch(3)->getScaleX(), 0.0f);
    chooseItem(3);
    EXPECT_TRUE(level->patternOverlay()->isVisible());
    EXPECT_EQ(level->patternOverlay()->getPicture()->fileName(), "Phase3_MyDiary_SubPanel_Tool_2_3.png");

    chooseTool(Phase3_MyDiary::kTextColour);
    chooseItem(5);
    const Color3B violet = Phase3_MyDiary::swatchColour(5);
    EXPECT_EQ(level->titleField()->getTextColor(), (engine::Color4B{violet.r, violet.g, violet.b, 255}));
    // The text colour and the cover colour are each their own.
    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(2));
    chooseTool(Phase3_MyDiary::kCoverColour);
    chooseItem(1);
    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(1));
    EXPECT_EQ(level->titleField()->getTextColor(), (engine::Color4B{violet.r, violet.g, violet.b, 255}));
    EXPECT_GE(played("general_click.mp3"), 7);
}

TEST_F(DiaryTest, PageButtonsTurnOnceWhileBusyAndToolsKeepOrResetThePage) {
    start();
    chooseTool(Phase3_MyDiary::kCoverColour);
    // Two quick taps on next: the second comes while the button still runs its press.
    tap(kNextAt);
    tap(kNextAt);
    seconds(0.6f);
    EXPECT_EQ(played("buttons.mp3"), 1);
    EXPECT_EQ(level->page(), 2);
    EXPECT_EQ(level->colourSwatch(6)->getScaleX(), 1.0f);
    EXPECT_EQ(level->colourSwatch(1)->getScaleX(), 0.0f);
    // Page 2 holds colours 6..10: the first place now tints the cover with colour 6.
    chooseItem(1);
    EXPECT_EQ(level->cover()->getColor(), Phase3_MyDiary::swatchColour(6));
    // Next is disabled on the second page.
    tap(kNextAt);
    seconds(0.5f);
    EXPECT_EQ(played("buttons.mp3"), 1);

    // Touching the current tool again changes nothing; another tool starts on its first page.
    chooseTool(Phase3_MyDiary::kCoverColour);
    EXPECT_EQ(level->page(), 2);
    EXPECT_EQ(level->colourSwatch(6)->getScaleX(), 1.0f);
    chooseTool(Phase3_MyDiary::kStickers);
    EXPECT_EQ(level->page(), 1);
    EXPECT_EQ(level->stickerChoice(1)->getScaleX(), 0.4f);
    EXPECT_EQ(level->stickerChoice(6)->getScaleX(), 0.0f);
    EXPECT_EQ(level->colourSwatch(6)->getScaleX(), 0.0f);

    tap(kNextAt);
    seconds(0.5f);
    tap(kPreviousAt);
    seconds(0.5f);
    EXPECT_EQ(played("buttons.mp3"), 3);
    EXPECT_EQ(level->page(), 1);
    EXPECT_EQ(level->stickerChoice(5)->getScaleX(), 0.4f);
}

TEST_F(DiaryTest, StickersComeAtTheCentreAndTheOldestUnderTheFingerIsDragged) {
    start();
    // Before any tool the first page of stickers is live, though the panel is above the screen.
    chooseSticker(1);
    ASSERT_EQ(level->stickerCount(), 1);
    ASSERT_TRUE(level->sticker(1));
    EXPECT_EQ(level->sticker(1)->getTag(), 1001);
    EXPECT_EQ(level->sticker(1)->getPosition(), kCentre);
    EXPECT_EQ(level->sticker(1)->getLocalZOrder(), 3);
    EXPECT_EQ(level->sticker(1)->getPicture()->fileName(), "Phase3_MyDiary_SubPanel_Tool_3_1.png");
    chooseSticker(2);
    ASSERT_EQ(level->stickerCount(), 2);

    // Sticker 2 lies over sticker 1, but the oldest is taken.
    down(kCentre);
    EXPECT_TRUE(level->isDragging());
    EXPECT_EQ(level->draggedTag(), 1001);
    move({100, 100});
    up({100, 100});
    EXPECT_FALSE(level->isDragging());
    EXPECT_EQ(level->sticker(1)->getPosition(), (Vec2{100, 100}));
    EXPECT_EQ(level->sticker(2)->getPosition(), kCentre);
    // Off the diary it still exists and comes back from where it lies.
    drag({100, 100}, {450, 300});
    EXPECT_EQ(level->sticker(1)->getPosition(), (Vec2{450, 300}));
    // Moves without a sticker under the finger move nothing.
    drag({950, 60}, {300, 300});
    EXPECT_EQ(level->sticker(1)->getPosition(), (Vec2{450, 300}));
    EXPECT_EQ(level->sticker(2)->getPosition(), kCentre);
}

TEST_F(DiaryTest, BackKeyFadesToTheLevelMap) {
    start();
    until(5);
    tap(kToolAt[3]);
    key(engine::kKeyBack);
    EXPECT_FALSE(sound->effects().empty());
    for (const auto& effect : sound->effects()) EXPECT_TRUE(effect.stopped || (effect.duration >= 0 && effect.time + effect.duration <= director().getTotalTime())) << effect.file;
    seconds(0.6f);
    EXPECT_EQ(runningScene(), "LevelScreen");
    key(1);  // not the back key: nothing
    EXPECT_EQ(scenesBuilt["LevelScreen"], 1);
}

}  // namespace
}  // namespace diary_test
