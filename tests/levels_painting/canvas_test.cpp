// The colouring canvas: how the sheet is built, the tools and their lock, the colour pages, when
// a finger move paints and with what, the praise, the back button's hint and the ways back; on
// pixels (headless GL) where the paint lands, under the outline, and what clear and tint do.
#include <algorithm>
#include <map>
#include <set>

#include "engine/core/random.h"
#include "painting_fixture.h"

namespace painting_test {
namespace {

// Entry k - 1 is the centre of tool k, so kToolAt[3] is tool 4. The layout test compares these
// with the real sprites, and the hint test sends raw touches to them.
constexpr Vec2 kToolAt[] = {{222, 712}, {383, 712}, {544, 712}, {703, 712}, {858, 712}};
// The canvas greets with one or the other, so the layout test adds up both play counts and expects
// 0 before the panel moves and 1 after, whichever was picked.
constexpr const char* kEntryVoices[] = {"1_lets have some drawing and painting fun in the art class!.mp3",
                                        "4_now, lets color this.mp3"};

// Each test drives the real scene through taps and drags, then reads the outcome from progress(),
// the nodes' properties and the count of sounds played. Tests that loop over cases call TearDown
// and SetUp themselves to get a fresh scene and fresh counts for each case.
class CanvasTest : public PaintingTest {
protected:
    // A canvas with the panel in, ready for the child.
    void ready(int category = 1, int number = 1) {
        startCanvas(category, number);
        // Brushes and tubes can be tapped only once the panel has slid in, so pick() right after
        // startCanvas() would miss them.
        until(kPanelIn);
    }
    size_t strokeDots() const { return canvas->canvas()->lastStroke().size(); }
    // A stroke far from the panel and the tools, a little lower each time; true when it laid dots.
    bool strokePaints() {
        // Each call gets a line of its own: the first runs from (300, 500) to (600, 520), the
        // fourth from (300, 464) to (600, 484). That way its end point differs from the end of
        // every earlier call.
        const Vec2 from{300, 500 - 12.0f * float(strokes)}, to{600, 520 - 12.0f * float(strokes)};
        ++strokes;
        paintStroke(from, to, 5);
        const auto& stroke = canvas->canvas()->lastStroke();
        // The front dot has to lie where this drag ended. Checking for dots alone is not enough:
        // when a move paints nothing, lastStroke() may still hold an older stroke, but that one
        // ended at least 12 units higher and fails the distance test.
        return !stroke.empty() && stroke.front().at.distance(to) < 1e-3f;
    }
    int strokes = 0;
    int clicks() const { return played("general_click.mp3"); }
};

TEST_F(CanvasTest, TheSheetIsBuiltInLayersUnderTheChosenOutline) {
    struct Case {
        int category, number;
        const char* outline;  // "" for none
    } cases[] = {{1, 7, "P4_Alphabet_7.png"}, {1, 26, "P4_Alphabet_26.png"}, {2, 10, "P4_Number_10.png"}, {3, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outline);
        // The fixture has already run SetUp once before the body, so each case first takes that
        // scene down and then builds its own.
        TearDown();
        SetUp();
        startCanvas(c.category, c.number);
        if (*c.outline) {
            ASSERT_TRUE(canvas->outline());
            EXPECT_EQ(canvas->outline()->getPicture()->fileName(), c.outline);
            EXPECT_EQ(canvas->outline()->getPosition(), Vec2(515, 394));
        } else {
            EXPECT_EQ(canvas->outline(), nullptr);
        }
        // Drawing order: paper, paint, white mat, frame, (outline), pencil, panel, tools.
        const auto& children = canvas->getChildren();
        // Gives a node's index among the layer's children. A lower index means drawn earlier, and
        // so underneath, as long as the nodes share the same z order.
        auto order = [&](const engine::Node* n) {
            return std::find_if(children.begin(), children.end(), [&](const auto& c) { return c.get() == n; }) - children.begin();
        };
        EXPECT_LT(order(canvas->paper()), order(canvas->canvas()));
        EXPECT_LT(order(canvas->canvas()), order(canvas->framePicture()));
        if (canvas->outline()) {
            EXPECT_LT(order(canvas->framePicture()), order(canvas->outline()));
        }
        EXPECT_LT(order(canvas->pencil()), order(canvas->panel()));
        EXPECT_LT(order(canvas->panel()), order(canvas->tool(1)));
        EXPECT_EQ(canvas->backButton()->getLocalZOrder(), 100);
        EXPECT_EQ(canvas->canvas()->getPosition(), Vec2(512, 384));
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(canvas->tool(k)->getPosition(), kToolAt[k - 1]);
        for (int i = 1; i <= 20; ++i) {
            // Choosers are hidden by a horizontal scale of 0, not by visibility. At the start the
            // brushes are showing on page 0, which holds 1 to 4, and all tubes are hidden.
            EXPECT_EQ(canvas->panel()->chooser(Choosers::Brushes, i)->getScaleX(), i <= 4 ? 1.0f : 0.0f) << i;
            EXPECT_EQ(canvas->panel()->chooser(Choosers::Tubes, i)->getScaleX(), 0.0f) << i;
            EXPECT_EQ(canvas->panel()->chooser(Choosers::Brushes, i)->getColor(), ColourPanel::colour(i));
        }
        EXPECT_EQ(canvas->panel()->prevButton()->getOpacity(), 150);
        const auto p = progress();
        EXPECT_EQ(p.mode, 1);
        EXPECT_FALSE(p.paintingOn);
        EXPECT_EQ(p.selectedColour, 1);

        // The panel waits half a second, then slides in; one of the two voices greets.
        EXPECT_EQ(canvas->panel()->getPosition(), Vec2(-300, 0));
        // Just short of the half second, to show that the panel is still waiting and no voice has
        // begun.
        until(0.48f);
        EXPECT_EQ(canvas->panel()->getPosition(), Vec2(-300, 0));
        EXPECT_EQ(played(kEntryVoices[0]) + played(kEntryVoices[1]), 0);
        until(kPanelIn);
        EXPECT_EQ(canvas->panel()->getPosition(), Vec2(0, 0));
        EXPECT_EQ(played(kEntryVoices[0]) + played(kEntryVoices[1]), 1);
    }
}

// When a move paints: only with a brush chosen; a tint turns painting off until a brush is
// chosen again; the other tools and clearing leave it on.
TEST_F(CanvasTest, MovesPaintOnlyWhileABrushIsTheLastColourChosen) {
    ready();
    EXPECT_FALSE(strokePaints()) << "no brush chosen yet";
    EXPECT_FALSE(progress().painted);

    pick(Choosers::Brushes, 3);
    EXPECT_TRUE(progress().paintingOn);
    EXPECT_EQ(progress().selectedColour, 3);
    EXPECT_TRUE(strokePaints());
    EXPECT_TRUE(progress().painted);

    useTool(2);
    EXPECT_TRUE(strokePaints()) << "the background tool alone keeps painting on";
    // Time for the panel to settle with the tubes in it before one is tapped; the same wait
    // follows the other tool changes that lead to a pick.
    seconds(0.8f);
    pick(Choosers::Tubes, 6);
    EXPECT_FALSE(progress().paintingOn);
    EXPECT_TRUE(progress().backgroundChosen);
    EXPECT_EQ(canvas->paper()->getColor(), ColourPanel::colour(6));
    EXPECT_FALSE(strokePaints()) << "after a tint";

    useTool(1);
    EXPECT_FALSE(strokePaints()) << "the brush tool alone does not turn painting on";
    seconds(0.8f);
    pick(Choosers::Brushes, 9);
    EXPECT_TRUE(strokePaints());

    useTool(5);
    EXPECT_EQ(canvas->paper()->getColor(), engine::Color3B::white());
    EXPECT_TRUE(progress().paintingOn);
    EXPECT_TRUE(strokePaints()) << "the first stroke after clearing paints at once";
    seconds(0.8f);
    EXPECT_EQ(canvas->panel()->getPosition(), Vec2(-300, 0));
    // With the panel slid away a touch where a brush was chooses nothing.
    const int picks = played("toolPick.mp3");
    // Brush 9 was the last choice, so the page showing holds 9 to 12 and includes brush 10. The
    // panel now sits 300 to the left, and adding 300 gives the place brush 10 has when the panel
    // is in.
    tap(at(canvas->panel()->chooser(Choosers::Brushes, 10)) + Vec2{300, 0});
    tap({70, 474});
    EXPECT_EQ(played("toolPick.mp3"), picks);
    EXPECT_EQ(progress().selectedColour, 9);
}

TEST_F(CanvasTest, AToolPressedTwiceWithinItsLockActsOnce) {
    // Tool 3 is not among these: it opens the camera view, which takes over the screen for a
    // while.
    for (int k : {1, 2, 4, 5}) {
        SCOPED_TRACE(k);
        TearDown();
        SetUp();
        ready();
        useTool(k);
        EXPECT_EQ(progress().mode, k);
        EXPECT_EQ(clicks(), 1);
        seconds(3.0f);
        // Still inside the lock, so no second click. The press 0.2 s later does count, which also
        // shows that an ignored press does not start the lock again.
        useTool(k);
        EXPECT_EQ(clicks(), 1);
        seconds(0.2f);
        useTool(k);
        EXPECT_EQ(clicks(), 2);
    }
}

TEST_F(CanvasTest, TheColourPagesShowFourChoosersAndStopAtTheEnds) {
    for (Choosers which : {Choosers::Brushes, Choosers::Tubes}) {
        TearDown();
        SetUp();
        ready();
        useTool(which == Choosers::Brushes ? 1 : 2);
        seconds(0.8f);
        ColourPanel* panel = canvas->panel();
        const int buttons = played("buttons.mp3");
        // On page 0 the previous button is dimmed, and a tap on it neither turns the page nor
        // makes a sound.
        tap(prevButtonSpot());
        EXPECT_EQ(progress().colourPage, 0);
        EXPECT_EQ(played("buttons.mp3"), buttons);
        for (int page = 1; page <= 4; ++page) {
            tap(at(panel->nextButton()));
            ASSERT_EQ(progress().colourPage, page);
            for (int i = 1; i <= 20; ++i) {
                // Twenty choosers at four a page make pages 0 to 4. For example, 5 to 8 give (i -
                // 1) / 4 == 1 and show on page 1, while 17 to 20 show on page 4.
                const bool shown = (i - 1) / 4 == page;
                EXPECT_EQ(panel->chooser(which, i)->getScaleX(), shown ? 1.0f : 0.0f) << page << " " << i;
                EXPECT_EQ(panel->shade(which, i)->getScaleX(), shown ? 1.0f : 0.0f) << page << " " << i;
            }
        }
        EXPECT_EQ(panel->nextButton()->getOpacity(), 150);
        tap(at(panel->nextButton()));
        EXPECT_EQ(progress().colourPage, 4);
        seconds(0.5f);
        pick(which, 18);
        EXPECT_EQ(progress().selectedColour, 18);
        // Chooser 18 is on page 4, where the panel already stands. Chooser 2 is on page 0, so
        // pick() first taps previous four times, which leaves that button dimmed again.
        pick(which, 2);
        EXPECT_EQ(progress().selectedColour, 2);
        EXPECT_EQ(panel->prevButton()->getOpacity(), 150);
    }
}

// The praise draws 1..6: 6, 4 and 1 each speak their voice, the rest nothing.
TEST_F(CanvasTest, PraiseSpeaksForThreeOfSixDraws) {
    const std::map<int, const char*> voices = {
        {6, "wow kids! you are very talented artist!.mp3"}, {4, "well done students!.mp3"}, {1, "very good!.mp3"}};
    std::set<int> seen;
    // Tries seeds until each of the six draws has come up, with 40 as the limit; the check after
    // the loop fails if one was never reached.
    for (uint32_t seed = 1; seed <= 40 && seen.size() < 6; ++seed) {
        TearDown();
        SetUp();
        ready();
        useTool(2);
        seconds(0.8f);
        engine::random::seed(seed);
        const int draw = engine::random::uniformInt(1, 6);
        // Seeding again with the same value makes the panel's praise repeat the draw just read.
        // This holds only while the praise is the first thing to take a random number after this
        // line.
        engine::random::seed(seed);
        pick(Choosers::Tubes, 1);
        seen.insert(draw);
        for (const auto& [value, voice] : voices) EXPECT_EQ(played(voice), value == draw ? 1 : 0) << seed;
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(CanvasTest, TheBackButtonPulsesOnlyOnceEveryFeatureWasUsed) {
    ready();
    engine::Sprite* back = canvas->backButton();
    // The button has no action running until the hint starts, so a running action stands for the
    // pulse.
    auto hinting = [&] { return back->getNumberOfRunningActions() > 0; };
    pick(Choosers::Brushes, 1);
    EXPECT_TRUE(strokePaints());
    useTool(2);
    seconds(0.8f);
    pick(Choosers::Tubes, 5);
    useTool(3);
    seconds(4.0f);  // the camera view closes
    ASSERT_FALSE(progress().cameraOpen);
    EXPECT_FALSE(hinting());
    // Press and release are sent apart, not as one tap, because the save happens on the press
    // while the hint is tested on the release. Tool 4 is the last feature still unused here.
    director().touchDown(0, kToolAt[3]);
    frames(1);
    EXPECT_TRUE(progress().saved);
    EXPECT_FALSE(hinting()) << "tested on a touch up";
    director().touchUp(0, kToolAt[3]);
    frames(1);
    EXPECT_TRUE(progress().hintGiven);
    EXPECT_TRUE(hinting());
    seconds(0.2f);
    // One pulse takes 0.4 s: down to 0.8 after 0.2 s and back to full size after another 0.2 s.
    EXPECT_NEAR(back->getScaleX(), 0.8f, 0.02f);
    seconds(0.2f);
    EXPECT_NEAR(back->getScaleX(), 1.0f, 0.02f);
    seconds(10);
    EXPECT_TRUE(hinting()) << "forever";
}

TEST_F(CanvasTest, TheBackButtonLeavesAtOnceAndTheBackKeyThroughAFade) {
    standIn("ChoosePaintLevel");
    ready();
    tap(at(canvas->backButton()));
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    EXPECT_FALSE(director().isInTransition());

    TearDown();
    SetUp();
    standIn("ChoosePaintLevel");
    startCanvas(1, 1);
    // Past the half second at which the greeting starts, so the back key has a playing voice to
    // cut off.
    seconds(0.6f);
    key(engine::kKeyBack);
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    EXPECT_TRUE(director().isInTransition());
    for (const auto& effect : sound->effects()) EXPECT_FALSE(sound->isPlaying(effect)) << effect.file;
}

// --- on pixels ---

class CanvasPixels : public CanvasTest {
protected:
    // A skip raised here keeps the test body from running, so machines without a GL context or the
    // generated pictures report a skip and not a failure.
    void SetUp() override {
        CanvasTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
        if (!haveContent) GTEST_SKIP() << "needs the generated pictures";
    }
    // Hides the base version, so the pixel tests also get the emitters switched off, the outline
    // map filled and one frame drawn before they read the screen.
    void ready(int category = 1, int number = 1) {
        CanvasTest::ready(category, number);
        // The ambient particles drift over the sheet: out of the way of the pixels looked at.
        for (const auto& child : canvas->getChildren())
            if (std::string(child->typeName()) == "Emitter") child->setVisible(false);
        if (canvas->outline()) outline = OutlineMap(canvas->outline());
        frames(1);
    }
    using Rgb = std::array<uint8_t, 3>;
    Rgb screenAt(Vec2 p) {
        const auto q = pixelAt(p);
        return {q[0], q[1], q[2]};
    }
    static Rgb rgb(engine::Color3B c) { return {c.r, c.g, c.b}; }
    // Overlapping dots blend their soft edges one after another: a unit of rounding may stay.
    static bool near(Rgb a, Rgb b) {
        // Allows a difference of 2 in each channel: 253 matches 255, but 252 does not.
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(a[size_t(i)]) - int(b[size_t(i)])) > 2) return false;
        return true;
    }
    // Looks at the 7 by 7 square around p, so a point close to a line's soft edge does not count
    // as bare paper. The test for lines uses a 5 by 5 square that must be fully opaque.
    bool clearOfOutline(Vec2 p) const { return outline.all(p, 3, 0); }
    bool onOutlineLine(Vec2 p) const { return outline.all(p, 2, 255); }
    OutlineMap outline;
};

TEST_F(CanvasPixels, AStrokePaintsWhereTheFingerWentUnderTheOutlineAndClearEmptiesIt) {
    ready(1, 8);  // "H": its uprights cross the stroke
    const Vec2 from{200, 300}, to{820, 300};
    const Rgb white{255, 255, 255};
    std::vector<Vec2> lines, paper;
    // Samples every 5 units along the stroke, at pixel centres, staying 10 inside both ends.
    // Points on the soft edge of a line go into neither list, since their colour is a mix.
    for (float x = 210; x <= 810; x += 5) {
        if (onOutlineLine({x + 0.5f, 300.5f})) lines.push_back({x + 0.5f, 300.5f});
        else if (clearOfOutline({x + 0.5f, 300.5f})) paper.push_back({x + 0.5f, 300.5f});
    }
    // Without these two checks the loops below could run over empty lists and pass without testing
    // anything.
    ASSERT_FALSE(lines.empty()) << "the stroke must cross a line of the outline";
    ASSERT_GT(paper.size(), 60u);
    std::vector<Rgb> ink;
    // The lines' colours are read before any paint is laid, so the later comparison shows that the
    // stroke did not change them.
    for (Vec2 p : lines) ink.push_back(screenAt(p));
    for (Vec2 p : paper) EXPECT_EQ(screenAt(p), white);

    pick(Choosers::Brushes, 1);
    paintStroke(from, to, 8);
    const Rgb yellow = rgb(ColourPanel::colour(1));
    for (Vec2 p : paper) EXPECT_TRUE(near(screenAt(p), yellow)) << p.x;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(screenAt(lines[i]), ink[i]) << "the outline stays above the paint";
    // Nowhere else: above and below the stroke, and beyond its ends, the paper stays white.
    for (Vec2 p : {Vec2{400, 340}, Vec2{400, 260}, Vec2{170, 300}, Vec2{850, 300}})
        if (clearOfOutline(p)) {
            EXPECT_EQ(screenAt(p), white) << p.x << "," << p.y;
        }

    // A tint colours the paper around the paint; clear empties the canvas and whitens the paper.
    const Vec2 bare{512.5f, 560.5f};
    ASSERT_TRUE(clearOfOutline(bare));
    useTool(2);
    seconds(0.8f);
    pick(Choosers::Tubes, 3);
    frames(1);
    EXPECT_EQ(screenAt(bare), rgb(ColourPanel::colour(3)));
    // The tint belongs to the paper node under the canvas, so paint already laid keeps its colour.
    EXPECT_TRUE(near(screenAt(paper.front()), yellow));
    useTool(5);
    frames(1);
    for (Vec2 p : {paper.front(), bare}) EXPECT_EQ(screenAt(p), white);
    const engine::Image emptied = canvas->canvas()->readPixels();
    // White on the screen could also come from white paint. Reading the canvas's own pixels and
    // finding every byte 0, alpha included, shows that nothing is left on it.
    EXPECT_TRUE(std::all_of(emptied.pixels.begin(), emptied.pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(CanvasPixels, AfterTheOtherToolsTheTipPaintsInItsOwnColours) {
    ready();
    pick(Choosers::Brushes, 20);
    paintStroke({300, 200}, {500, 200}, 4);
    useTool(4);  // the save leaves painting on
    seconds(0.5f);
    // No brush is picked after the save, so this stroke shows which colour the tip has then:
    // white, not the red of brush 20.
    paintStroke({300, 400}, {500, 400}, 4);
    seconds(3.0f);
    useTool(1);  // a brush tool again: its colour is back, without picking
    paintStroke({300, 300}, {500, 300}, 4);
    frames(1);
    const engine::Image paint = canvas->canvas()->readPixels();
    auto at = [&](Vec2 p) {
        // The image's rows run from the top down while y runs upwards, so the row is flipped: with
        // a height of 768, y = 200 reads row 567.
        const uint8_t* q = paint.at(int(p.x), paint.height - 1 - int(p.y));
        return std::array<uint8_t, 4>{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(at({400, 200}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at({400, 400}), (std::array<uint8_t, 4>{255, 255, 255, 255})) << "the tip's own white";
    EXPECT_EQ(at({400, 300}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace painting_test
