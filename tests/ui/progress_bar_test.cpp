/*
 * Checks the progress bar at three levels: the fraction of the picture it reveals, the quad it
 * hands to a recording renderer, and the percentage that timed actions leave on it. The pictures
 * are plain and opaque because only geometry and texture coordinates are compared; no pixel is
 * read here. Tests that draw or run actions first add the bar to the fixture's scene, while the
 * others call the bar directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ui/progress_bar.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

using ProgressBarTest = UiTest;

// Every byte is 255, so the picture is opaque white. The size is part of the name, as in
// "bar:100x40", which keeps pictures of different sizes apart.
RefPtr<Picture> solidPicture(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h * 4, 255);
    return Picture::fromImage(std::move(image), "bar:" + std::to_string(w) + "x" + std::to_string(h));
}

// The temporary RefPtr lives until the end of the full expression, so the raw pointer from get()
// stays valid while the sprite and the bar are created.
ProgressBar* barOf(int w, int h) { return ProgressBar::create(Sprite::createWithPicture(solidPicture(w, h).get())); }

// A rate of 0 on an axis leaves that axis whole, which is why the {1, 0} rows expect height 1.
// Midpoint 0.1 at 50 percent would centre a width of 0.5 on 0.1 and start at -0.15; the expected
// start is 0 with the width still 0.5, so the part is shifted and not cut.
TEST_F(ProgressBarTest, RevealedPartFollowsMidpointChangeRateAndPercentage) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        Rect expected;  // fractions, origin bottom-left
    } cases[] = {
        {{0, 0}, {1, 0}, 0, {}},                          // empty
        {{0, 0}, {1, 0}, 50, {0, 0, 0.5f, 1}},            // fills left to right
        {{0, 0}, {1, 0}, 100, {0, 0, 1, 1}},
        {{1, 0}, {1, 0}, 50, {0.5f, 0, 0.5f, 1}},         // right to left
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},  // from the middle outwards
        {{0.5f, 0.5f}, {1, 1}, 50, {0.25f, 0.25f, 0.5f, 0.5f}},
        {{0, 1}, {0, 1}, 25, {0, 0.75f, 1, 0.25f}},       // top down
        {{0.1f, 0}, {1, 0}, 50, {0, 0, 0.5f, 1}},         // pushed back inside at the edge
        {{0.9f, 0}, {1, 0}, 50, {0.5f, 0, 0.5f, 1}},
        {{0, 0}, {0, 0}, 0, {0, 0, 1, 1}},                // follows nothing: always whole
        {{0, 0}, {1, 0}, 150, {0, 0, 1, 1}},              // clamped to 100
        {{0, 0}, {1, 0}, -10, {}},                        // clamped to 0
        {{0, 0}, {1, 0}, NAN, {}},
    };
    // One bar serves all rows, so each row sets midpoint, rate and percentage again and must not
    // depend on the row before it.
    ProgressBar* bar = barOf(100, 40);
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const Rect r = bar->revealedFraction();
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-5) << c.midpoint.x << " " << c.rate.x << " " << c.percent;
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-5) << c.midpoint.x << " " << c.rate.x << " " << c.percent;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5) << c.midpoint.x << " " << c.percent;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5) << c.midpoint.x << " " << c.percent;
    }
    // The last row passed NAN. Comparisons with NaN are false, so this fails if the bar stored the
    // NaN itself.
    EXPECT_GE(bar->getPercentage(), 0.0f);
}

TEST_F(ProgressBarTest, DrawsOnlyTheRevealedQuadWithMatchingTextureCoordinates) {
    ProgressBar* bar = barOf(100, 40);
    bar->setPosition(200, 100);  // centre anchor: the box is (150, 80) to (250, 120)
    scene->addChild(bar);
    // Texture v runs down from the top while window y runs up. Top down at 25 percent therefore
    // covers 10 of the 40 points, y 110 to 120, with v from 0 to 0.25; the same share from the
    // bottom covers y 80 to 90 with v from 0.75 to 1.
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        float x0, y0, x1, y1;  // window points
        float u0, v0, u1, v1;  // v0 at the top corners
    } cases[] = {
        {{0, 0}, {1, 0}, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {{0, 0}, {1, 0}, 50, 150, 80, 200, 120, 0, 0, 0.5f, 1},
        {{0, 0}, {1, 0}, 100, 150, 80, 250, 120, 0, 0, 1, 1},
        {{0, 1}, {0, 1}, 25, 150, 110, 250, 120, 0, 0, 1, 0.25f},
        {{0, 0}, {0, 1}, 25, 150, 80, 250, 90, 0, 0.75f, 1, 1},
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        RecordingRenderer r;
        scene->visit(r, Affine::identity());
        // An empty bar must issue no draw at all, not a quad of zero size. The zeros in that row
        // are filler and are never compared.
        if (c.percent == 0) {
            EXPECT_TRUE(r.draws.empty());
            continue;
        }
        // ASSERT stops the test here, because the next line indexes draws[0].
        ASSERT_EQ(r.draws.size(), 1u);
        const auto& v = r.draws[0].vertices;
        EXPECT_EQ(r.draws[0].picture, bar->getSprite()->getPicture());
        // bl, br, tl, tr
        EXPECT_NEAR(v[0].x, c.x0, 1e-3); EXPECT_NEAR(v[0].y, c.y0, 1e-3);
        EXPECT_NEAR(v[3].x, c.x1, 1e-3); EXPECT_NEAR(v[3].y, c.y1, 1e-3);
        // Positions were read from bottom left and top right; texture coordinates come from the
        // other diagonal, as top left holds (u0, v0) and bottom right (u1, v1).
        EXPECT_NEAR(v[2].u, c.u0, 1e-5); EXPECT_NEAR(v[2].v, c.v0, 1e-5);
        EXPECT_NEAR(v[1].u, c.u1, 1e-5); EXPECT_NEAR(v[1].v, c.v1, 1e-5);
    }
}

// In a 200 x 100 picture this rectangle spans u 0.5 to 1 and v 0.5 to 1. Revealing its left half
// must stop at u 0.75, not at 0.5 as it would if the whole picture were measured.
TEST_F(ProgressBarTest, RevealsWithinTheSpritesTextureRectangle) {
    Sprite* sprite = Sprite::createWithPicture(solidPicture(200, 100).get());
    sprite->setTextureRect({100, 50, 100, 50});  // the bottom-right quarter
    ProgressBar* bar = ProgressBar::create(sprite);
    EXPECT_EQ(bar->getContentSize(), Size(100, 50));
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    Vertex v[4];
    ASSERT_TRUE(bar->quadVertices(Affine::identity(), 1, v));
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].u, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
}

TEST_F(ProgressBarTest, ProgressToStartsFromTheCurrentPercentageAndEndsExactly) {
    ProgressBar* bar = barOf(10, 10);
    scene->addChild(bar);
    bar->setPercentage(20);
    bar->runAction(ProgressTo::create(1.0f, 100));
    frames(30);
    // Thirty frames are half of the one second, so 20 + 80 / 2 = 60. One frame moves the bar by
    // about 1.3, so a tolerance of 0.5 also catches being a frame early or late.
    EXPECT_NEAR(bar->getPercentage(), 60, 0.5);
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0);

    bar->runAction(ProgressFromTo::create(0.5f, 80, 10));
    frames(30);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 10);

    // On a node that is not a progress bar it does nothing and finishes normally.
    Node* plain = Node::create();
    scene->addChild(plain);
    // The action lasts about 6 frames, so the 10 frames that follow leave room for it to finish
    // and be removed.
    plain->runAction(ProgressTo::create(0.1f, 50));
    frames(10);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0);

    nlohmann::json out;
    bar->dump(out);
    EXPECT_EQ(out["type"], "ProgressBar");
    EXPECT_EQ(out["percent"], 10);
}

}  // namespace
}  // namespace engine::test
