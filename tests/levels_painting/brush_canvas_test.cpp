// The paint canvas and its brush stroke on a headless GL context: where the dots of a move land,
// what each ink leaves in the canvas, one batch per frame for any number of moves, snapshots
// with nodes left out, and saves that complete after the canvas is gone. Skipped without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/director.h"
#include "engine/core/sprite.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/render_target.h"
#include "levels/painting/BrushCanvas.h"
#include "tests/support/scene_test.h"

namespace {

using engine::Color3B;
using engine::Vec2;

// A w × h picture of one straight colour (premultiplied when stored), cached under `name` so that
// the canvas can load it as its tip.
void putPicture(const std::string& name, int w, int h, engine::Color4B c) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        image.pixels[size_t(i) * 4 + 0] = uint8_t(c.r * c.a / 255);
        image.pixels[size_t(i) * 4 + 1] = uint8_t(c.g * c.a / 255);
        image.pixels[size_t(i) * 4 + 2] = uint8_t(c.b * c.a / 255);
        image.pixels[size_t(i) * 4 + 3] = c.a;
    }
    engine::PictureCache::instance().insert(
        engine::Picture::fromImage(std::move(image), engine::paths::resolve(name)));
}

class BrushCanvasTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
        // A 20 × 20 tip at scale 0.5: each dot covers 10 × 10 points whatever its turn inside a
        // circle of radius 5, and fully a square of 7 × 7 around its centre.
        putPicture("test_brush_tip.png", 20, 20, {255, 255, 255, 255});
        putPicture("test_own_tip.png", 20, 20, {10, 200, 30, 255});
        scene = engine::Scene::create();
        director().runWithScene(scene.get());
        canvas = BrushCanvas::create("test_brush_tip.png");
        scene->addChild(canvas.get());
        frames(1);
    }
    void TearDown() override {
        canvas = {};
        scene = {};
        SceneTest::TearDown();
    }
    // RGBA of the canvas at a window point (one pixel per point).
    std::array<uint8_t, 4> canvasAt(const engine::Image& image, Vec2 p) const {
        const uint8_t* q = image.at(int(p.x), image.height - 1 - int(p.y));
        return {q[0], q[1], q[2], q[3]};
    }
    static int paintedPixels(const engine::Image& image) {
        int n = 0;
        for (size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 0;
        return n;
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<BrushCanvas> canvas;
};

TEST_F(BrushCanvasTest, AMoveLaysDotsOnePointApartFromTheNewPointBackTowardsThePrevious) {
    EXPECT_EQ(canvas->getPosition(), Vec2(512, 384));
    EXPECT_EQ(canvas->pixelWidth(), 1024);
    EXPECT_EQ(canvas->pixelHeight(), 768);
    struct Case {
        Vec2 previous, current;
        int dots;
    } cases[] = {
        {{100, 100}, {110, 100}, 10},  {{300, 300}, {300, 290.5f}, 9}, {{50, 50}, {53, 54}, 5},
        {{200, 200}, {201, 200}, 0},   {{200, 200}, {200, 200}, 0},    {{400, 400}, {400.6f, 400.6f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous.x << "," << c.previous.y << " -> " << c.current.x << "," << c.current.y);
        const std::vector<BrushCanvas::Dot> before = canvas->lastStroke();
        EXPECT_EQ(canvas->paintMove(c.previous, c.current, BrushCanvas::Ink::ownColours()), c.dots);
        const auto& stroke = canvas->lastStroke();
        if (c.dots == 0) {  // a move of a point or less keeps the previous stroke
            ASSERT_EQ(stroke.size(), before.size());
            continue;
        }
        ASSERT_EQ(int(stroke.size()), c.dots);
        const float d = c.current.distance(c.previous);
        for (int k = 0; k < c.dots; ++k) {
            const Vec2 expected = c.current + (c.previous - c.current) * (float(k) / d);
            EXPECT_NEAR(stroke[k].at.x, expected.x, 1e-4);
            EXPECT_NEAR(stroke[k].at.y, expected.y, 1e-4);
            EXPECT_GE(stroke[k].angle, 0);
            EXPECT_LT(stroke[k].angle, 360);
            if (k > 0) {
                EXPECT_NEAR(stroke[k].at.distance(stroke[k - 1].at), 1.0f, 1e-4);
            }
        }
        // The previous point itself is not stamped again.
        EXPECT_GT(stroke.back().at.distance(c.previous), 0.5f);
    }
}

TEST_F(BrushCanvasTest, AnglesComeFromTheCLibrarysRandomSource) {
    std::srand(7);
    canvas->paintMove({100, 100}, {105, 100}, BrushCanvas::Ink::ownColours());
    std::srand(7);
    for (const BrushCanvas::Dot& dot : canvas->lastStroke()) EXPECT_EQ(dot.angle, std::rand() % 360);
}

TEST_F(BrushCanvasTest, EachInkLeavesItsColourWhereTheStrokeWentAndNothingElsewhere) {
    // A tinted stroke along y = 200, the tip's own colours along y = 400, then the eraser across
    // both at x = 300.
    canvas->paintMove({100, 200}, {500, 200}, BrushCanvas::Ink::tinted({255, 210, 0}));
    BrushCanvas* own = BrushCanvas::create("test_own_tip.png");
    scene->addChild(own);
    own->paintMove({100, 400}, {500, 400}, BrushCanvas::Ink::ownColours());
    frames(1);
    // The canvas shows the box its strokes covered, not the whole window.
    const engine::Rect shown = canvas->getSprite()->getBoundingBox();
    EXPECT_GE(shown.minX(), 80);
    EXPECT_LE(shown.maxX(), 520);
    EXPECT_LE(shown.size.height, 30);
    engine::Image painted = canvas->readPixels();
    ASSERT_TRUE(painted.valid());
    for (float x : {110.0f, 300.0f, 495.0f}) {
        const auto p = canvasAt(painted, {x, 200});
        EXPECT_EQ(p, (std::array<uint8_t, 4>{255, 210, 0, 255})) << x;
        EXPECT_EQ(canvasAt(painted, {x, 200 + 3})[3], 255) << "the dot's body";
    }
    // Nothing above, below, before the new point's dot or past the previous point's.
    for (Vec2 p : {Vec2{300, 210}, Vec2{300, 190}, Vec2{90, 200}, Vec2{510, 200}, Vec2{300, 400}})
        EXPECT_EQ(canvasAt(painted, p)[3], 0) << p.x << "," << p.y;
    const engine::Image ownPaint = own->readPixels();
    EXPECT_EQ(canvasAt(ownPaint, {300, 400}), (std::array<uint8_t, 4>{10, 200, 30, 255}));

    canvas->paintMove({300, 100}, {300, 300}, BrushCanvas::Ink::eraser());
    frames(1);
    painted = canvas->readPixels();
    EXPECT_EQ(canvasAt(painted, {300, 200})[3], 0);
    EXPECT_EQ(canvasAt(painted, {200, 200}), (std::array<uint8_t, 4>{255, 210, 0, 255}));

    canvas->clearCanvas();
    EXPECT_EQ(paintedPixels(canvas->readPixels()), 0);
}

TEST_F(BrushCanvasTest, AFrameOfManyMovesGoesOutInOneBatch) {
    auto& gl = static_cast<engine::GlRenderer&>(*director().getRenderer());
    frames(1);
    EXPECT_EQ(gl.drawCallsThisFrame(), 0u) << "an empty canvas draws nothing";
    // About 1,300 dots in one frame, as a fast swipe across the screen, in twelve moves.
    Vec2 previous{0, 0};
    int dots = 0;
    for (int i = 1; i <= 12; ++i) {
        const Vec2 next = Vec2{1024, 768} * (float(i) / 12.0f);
        dots += canvas->paintMove(previous, next, BrushCanvas::Ink::tinted({0, 0, 255}));
        previous = next;
    }
    EXPECT_GT(dots, 1250);
    EXPECT_GT(canvas->queuedQuads(), 0u);
    EXPECT_LT(canvas->queuedQuads(), size_t(dots) / 20) << "runs of dots, not single dots";
    frames(1);
    EXPECT_EQ(canvas->queuedQuads(), 0u);
    EXPECT_EQ(gl.drawCallsThisFrame(), 2u) << "one batch of dots, then the canvas";
    const engine::Image painted = canvas->readPixels();
    for (Vec2 p : {Vec2{100, 75}, Vec2{512, 384}, Vec2{1000, 750}}) EXPECT_EQ(canvasAt(painted, p)[2], 255);
}

TEST_F(BrushCanvasTest, DotsThatCouldNotShowAreSkipped) {
    // A move from far outside: only the part over the canvas (and a tip's reach around it) counts.
    const int dots = canvas->paintMove({-1e6f, 384}, {100, 384}, BrushCanvas::Ink::ownColours());
    EXPECT_LE(dots, 100 + 10);
    EXPECT_GE(dots, 100);
}

// Runs of dots stamped at once leave what the same dots laid one by one leave, for a tinted
// stroke over paint of another colour and for the eraser taking part of it away.
TEST_F(BrushCanvasTest, AStrokeStampedInRunsLooksLikeItsDotsLaidOneByOne) {
    // A soft disc (the same whatever its turn), as the game's tip.
    engine::Image disc;
    disc.width = disc.height = 40;
    disc.pixels.resize(40 * 40 * 4);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float r = std::hypot(x + 0.5f - 20, y + 0.5f - 20) / 20;
            const uint8_t a = uint8_t(std::clamp((1 - r) / 0.3f, 0.0f, 1.0f) * 255);
            uint8_t* p = disc.at(x, y);
            p[0] = p[1] = p[2] = p[3] = a;
        }
    engine::PictureCache::instance().insert(
        engine::Picture::fromImage(std::move(disc), engine::paths::resolve("test_soft_tip.png")));
    BrushCanvas* runs = BrushCanvas::create("test_soft_tip.png");
    scene->addChild(runs);
    engine::RefPtr<engine::RenderTarget> single = engine::RenderTarget::create(1024, 768);
    auto layDots = [&](const BrushCanvas::Ink& ink) {
        single->begin();
        for (const BrushCanvas::Dot& dot : runs->lastStroke()) {
            engine::Sprite* s = engine::Sprite::create("test_soft_tip.png");
            s->setPosition(dot.at);
            s->setRotation(float(dot.angle));
            s->setScale(0.5f);
            if (ink.kind == BrushCanvas::Ink::Kind::Tinted) s->setColor(ink.colour);
            if (ink.kind == BrushCanvas::Ink::Kind::Eraser) s->setBlendFunc(engine::BlendFunc::erase());
            single->visitNode(s);
        }
        single->end();
    };
    const struct {
        Vec2 from, to;
        BrushCanvas::Ink ink;
    } strokes[] = {
        {{100, 300}, {612.3f, 341.7f}, BrushCanvas::Ink::tinted({40, 86, 219})},
        {{300, 150}, {350.5f, 520.2f}, BrushCanvas::Ink::tinted({255, 180, 0})},
        {{80, 420}, {900, 250}, BrushCanvas::Ink::eraser()},
        {{500, 100}, {507, 103}, BrushCanvas::Ink::ownColours()},
    };
    for (const auto& stroke : strokes) {
        runs->paintMove(stroke.from, stroke.to, stroke.ink);
        layDots(stroke.ink);
    }
    frames(1);
    // The runs go once more through the texture filter, which may soften an edge by a pixel or
    // two: the painted area and its colours match, and only pixels at an edge differ.
    const engine::Image a = runs->readPixels(), b = single->readPixels();
    // At an edge: the reference changes by more than a little within two pixels of (x, y).
    auto atEdge = [&](int x, int y) {
        int low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const uint8_t* q = b.at(std::clamp(x + dx, 0, b.width - 1), std::clamp(y + dy, 0, b.height - 1));
                for (int c = 0; c < 4; ++c) {
                    low[c] = std::min(low[c], int(q[c]));
                    high[c] = std::max(high[c], int(q[c]));
                }
            }
        for (int c = 0; c < 4; ++c)
            if (high[c] - low[c] > 8) return true;
        return false;
    };
    long coverageA = 0, coverageB = 0;
    int painted = 0, inner = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t *p = a.at(x, y), *q = b.at(x, y);
            coverageA += p[3];
            coverageB += q[3];
            painted += q[3] > 0;
            int diff = 0;
            for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(p[c]) - int(q[c])));
            if (diff > 12 && !atEdge(x, y)) ++inner;
        }
    EXPECT_GT(painted, 15000);
    EXPECT_NEAR(double(coverageA) / double(coverageB), 1.0, 0.02);
    EXPECT_EQ(inner, 0) << "pixels off the strokes' edges that differ";
}

TEST_F(BrushCanvasTest, SnapshotsLeaveNodesOutAndGiveThemTheirVisibilityBack) {
    putPicture("test_red.png", 40, 40, {255, 0, 0, 255});
    engine::Sprite* shown = engine::Sprite::create("test_red.png");
    shown->setPosition(100, 100);
    engine::Sprite* leftOut = engine::Sprite::create("test_red.png");
    leftOut->setPosition(300, 300);
    engine::Sprite* hidden = engine::Sprite::create("test_red.png");
    hidden->setPosition(500, 500);
    hidden->setVisible(false);
    for (engine::Node* n : {(engine::Node*)shown, (engine::Node*)leftOut, (engine::Node*)hidden}) scene->addChild(n);
    canvas->paintMove({600, 600}, {620, 600}, BrushCanvas::Ink::tinted({0, 255, 0}));

    engine::RenderTarget* shot = BrushCanvas::snapshot({scene.get()}, {leftOut, hidden});
    EXPECT_TRUE(leftOut->isVisible());
    EXPECT_FALSE(hidden->isVisible());
    const engine::Image image = shot->readPixels();
    EXPECT_EQ(canvasAt(image, {100, 100}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(canvasAt(image, {300, 300})[3], 0);
    EXPECT_EQ(canvasAt(image, {500, 500})[3], 0);
    // The stroke queued this frame is in the canvas, and so in the snapshot.
    EXPECT_EQ(canvasAt(image, {610, 600}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(BrushCanvasTest, ASaveThatCompletesAfterTheCanvasIsGoneCallsNothing) {
    const std::string folder = std::filesystem::temp_directory_path() / ("brush_canvas_" + std::to_string(getpid()));
    engine::paths::setWritableFolder(folder);
    int calls = 0;
    bool okSeen = false;
    canvas->saveSnapshot(canvas.get(), "kept.png", [&](bool ok, const std::string&) {
        ++calls;
        okSeen = ok;
    });
    // Read at the start of the next frame, written at its end, reported in the one after (headless).
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(okSeen);

    canvas->saveSnapshot(canvas.get(), "orphan.png", [&](bool, const std::string&) { ++calls; });
    canvas->removeFromParent();
    canvas = {};
    frames(3);
    EXPECT_EQ(calls, 1);
    // The write itself still happened.
    EXPECT_TRUE(std::filesystem::exists(folder + "/orphan.png"));
    engine::paths::setWritableFolder("");
    std::filesystem::remove_all(folder);
}

}  // namespace
