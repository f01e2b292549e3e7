// The mask compositor: how it is put together, and on pixels (through the GLES renderer) what
// the erase blend and the premultiplied display leave in and over the baked picture.
#include "shell/SpriteMask.h"

#include <cstdlib>

#include "engine/core/director.h"
#include "gl_context.h"
#include "overlay_fixture.h"

namespace overlays_test {
namespace {

using engine::Color4B;

// A sprite showing a w × h picture of one premultiplied colour.
engine::Sprite* solidSprite(int w, int h, Color4B c) {
    // Numbers the pictures so that each gets a name of its own, even when size and colour are the
    // same.
    static int serial = 0;
    engine::Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(size_t(w) * h * 4);
    // The bytes are written as given, so callers must pass premultiplied colours, with no channel
    // above the alpha.
    for (int i = 0; i < w * h; ++i) {
        image.pixels[i * 4 + 0] = c.r;
        image.pixels[i * 4 + 1] = c.g;
        image.pixels[i * 4 + 2] = c.b;
        image.pixels[i * 4 + 3] = c.a;
    }
    auto picture = engine::Picture::fromImage(std::move(image), "test://solid" + std::to_string(++serial));
    return engine::Sprite::createWithPicture(picture.get());
}

// A 200 × 200 green shape: its left half opaque, its right half at alpha 128 (a soft edge).
engine::Sprite* shapeSprite() {
    static int serial = 0;
    engine::Image image;
    image.width = image.height = 200;
    image.pixels.resize(200 * 200 * 4);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = image.at(x, y);
            // Green is set to the alpha as well, which is full green in premultiplied form: (0,
            // 255, 0, 255) on the left and (0, 128, 0, 128) on the right. Any green that turns up
            // in a result therefore means the shape was drawn instead of erased with.
            const uint8_t a = x < 100 ? 255 : 128;
            p[0] = 0, p[1] = a, p[2] = 0, p[3] = a;
        }
    auto picture = engine::Picture::fromImage(std::move(image), "test://shape" + std::to_string(++serial));
    return engine::Sprite::createWithPicture(picture.get());
}

using SpriteMaskTest = OverlayTest;

// The fractional case pins the rounding: 1000.6 × 700.4 gives a target of 1000 × 700 pixels, cut
// down and not rounded up, while its position keeps the exact half, (500.3, 350.2).
TEST_F(SpriteMaskTest, TargetFillsTheWindowAndIsTheOnlyChild) {
    struct Case {
        float width, height;
        int pixelsWide, pixelsHigh;
    };
    for (const Case& c : {Case{1024, 768, 1024, 768}, Case{1000.6f, 700.4f, 1000, 700}}) {
        // The size must be set before the compositor is created, because the target takes its
        // dimensions from it.
        engine::Director::instance().setDesignResolutionSize(c.width, c.height, engine::ResolutionPolicy::ExactFit);
        engine::Sprite* object = solidSprite(4, 4, {255, 0, 0, 255});
        engine::Sprite* shape = shapeSprite();
        SpriteMask* compositor = SpriteMask::createMaskForObject(object, shape);
        ASSERT_NE(compositor, nullptr);
        engine::RenderTarget* target = compositor->getMasked();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->pixelWidth(), c.pixelsWide);
        EXPECT_EQ(target->pixelHeight(), c.pixelsHigh);
        EXPECT_EQ(target->getPosition(), engine::Vec2(c.width / 2, c.height / 2));
        EXPECT_EQ(target->getSprite()->getBlendFunc(), engine::BlendFunc::premultiplied());
        ASSERT_EQ(compositor->getChildrenCount(), 1u);
        EXPECT_EQ(compositor->getChildren()[0].get(), target);
        EXPECT_EQ(shape->getBlendFunc(), engine::BlendFunc::erase());
        EXPECT_EQ(object->getBlendFunc(), engine::BlendFunc::premultiplied());
        EXPECT_EQ(object->getParent(), nullptr);  // held, not added
        EXPECT_EQ(shape->getParent(), nullptr);
    }
}

// Only the wiring is checked here and nothing is drawn, so the object can be an empty colour and
// no GL context is needed.
TEST_F(SpriteMaskTest, ReplacingPartsKeepsTheEraseBlendAndOneTarget) {
    SpriteMask* compositor = SpriteMask::createMaskForObject(solidSprite(4, 4, {}), shapeSprite());
    engine::Sprite* newShape = shapeSprite();
    compositor->setMask(newShape);
    EXPECT_EQ(compositor->maskSprite(), newShape);
    EXPECT_EQ(newShape->getBlendFunc(), engine::BlendFunc::erase());

    // Setting the target it already has must neither drop it nor add it a second time; setting
    // another one must take the old one out of the children.
    engine::RenderTarget* first = compositor->getMasked();
    compositor->setMasked(first);
    EXPECT_EQ(compositor->getMasked(), first);
    ASSERT_EQ(compositor->getChildrenCount(), 1u);

    engine::RenderTarget* second = engine::RenderTarget::create(64, 64);
    compositor->setMasked(second);
    EXPECT_EQ(compositor->getMasked(), second);
    ASSERT_EQ(compositor->getChildrenCount(), 1u);
    EXPECT_EQ(compositor->getChildren()[0].get(), second);
}

// --- pixels ---

// Where the 200 × 200 shape stands in the pixel tests: x 300..500, y 200..400 (hard half on the
// left), and three points to read: outside it, under its hard half and under its soft half.
constexpr engine::Vec2 kShapeAt{400, 300};
// In the shape's own columns kHard is 350 − 300 = 50, in the opaque half, and kSoft is 450 − 300 =
// 150, in the half at alpha 128.
constexpr engine::Vec2 kOutside{100, 100}, kHard{350, 300}, kSoft{450, 300};
constexpr Color4B kObject{200, 100, 0, 200};  // premultiplied

// Gives each test a renderer, an object that covers the whole 1024 × 768 window, and the shape
// standing at kShapeAt. Every point read therefore lies on the object, and only the shape makes
// the results differ.
class SpriteMaskPixelTest : public OverlayTest {
protected:
    void SetUp() override {
        OverlayTest::SetUp();
        gl = std::make_unique<OffscreenGl>();
        // The skip leaves SetUp at once and the test body does not run, but TearDown still does,
        // with object and shape null.
        if (!gl->ok()) GTEST_SKIP() << "no GLES context: " << gl->error();
        object = solidSprite(1024, 768, kObject);
        object->setPosition(512, 384);
        shape = shapeSprite();
        shape->setPosition(kShapeAt);
    }
    void TearDown() override {
        engine::Director::instance().reset();  // nodes with GL objects go before the context
        // Nodes that never joined a scene, such as the compositors and sprites made in the tests,
        // are not reached by the director's reset; draining the pool lets them go while the
        // renderer still exists.
        engine::AutoreleasePool::instance().drain();
        gl.reset();
        OverlayTest::TearDown();
    }

    // Reads the whole target back and picks one point. Scene y grows upwards while image rows run
    // from the top, so in a 768-high target y = 300 is row 768 − 1 − 300 = 467. If the read fails,
    // the check above has already failed the test, and the transparent black returned only avoids
    // reading an empty image.
    static Color4B pixel(engine::RenderTarget* target, engine::Vec2 p) {
        const engine::Image image = target->readPixels();
        EXPECT_TRUE(image.valid());
        if (!image.valid()) return {0, 0, 0, 0};
        const uint8_t* px = image.at(int(p.x), image.height - 1 - int(p.y));  // rows top first
        return {px[0], px[1], px[2], px[3]};
    }
    // Each channel within 2 of the expected value (rounding in the blend).
    static void expectNear(Color4B got, Color4B want, const char* where) {
        // Taking the channels as int lets the difference go below zero without wrapping.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        EXPECT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && near(got.a, want.a))
            << where << ": got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", " << int(got.a)
            << "), want (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ", " << int(want.a) << ")";
    }
    // c × (1 − 128/255)^n per channel, rounded at each step as the blend does.
    static Color4B faded(Color4B c, int n) {
        // For kObject, (200, 100, 0, 200), one step gives (100, 50, 0, 100), three give (25, 12,
        // 0, 25) and four give (12, 6, 0, 12). Alpha fades with the colours, so the result stays
        // premultiplied.
        for (int i = 0; i < n; ++i) {
            const auto f = [](uint8_t v) { return uint8_t(std::lround(v * 127 / 255.0)); };
            c = {f(c.r), f(c.g), f(c.b), f(c.a)};
        }
        return c;
    }

    std::unique_ptr<OffscreenGl> gl;
    engine::Sprite* object = nullptr;
    engine::Sprite* shape = nullptr;
};

// One pass draws the object and then erases with the shape, so the soft half keeps 127/255 of it,
// about (100, 50, 0, 100).
TEST_F(SpriteMaskPixelTest, MaskKeepsTheObjectOutsideAndErasesInProportionToTheMasksAlpha) {
    SpriteMask* compositor = SpriteMask::createMaskForObject(object, shape);
    compositor->mask();
    engine::RenderTarget* target = compositor->getMasked();
    expectNear(pixel(target, kOutside), kObject, "outside");
    expectNear(pixel(target, kHard), {0, 0, 0, 0}, "under the opaque half");
    expectNear(pixel(target, kSoft), faded(kObject, 1), "under the soft half");  // no green ever
}

TEST_F(SpriteMaskPixelTest, TheScenesSequenceCutsTheShapeForGoodAndFadesSoftEdgesFurther) {
    // Create, mask, then draw the shape into itself as object and as mask.
    SpriteMask* compositor = SpriteMask::createMaskForObject(object, shape);
    compositor->mask();
    // The shape keeps its erase blend in both roles, so maskWithoutClear() cuts twice, once for
    // the object and once for the mask. With the cut from mask() that makes three, and the soft
    // half ends near (25, 12, 0, 25). Where the first cut left nothing, further cuts change
    // nothing.
    compositor->setObject(shape);
    compositor->setMask(shape);
    compositor->maskWithoutClear();
    engine::RenderTarget* target = compositor->getMasked();
    expectNear(pixel(target, kOutside), kObject, "outside");
    expectNear(pixel(target, kHard), {0, 0, 0, 0}, "hard edge unchanged");
    expectNear(pixel(target, kSoft), faded(kObject, 3), "soft edge, erased three times");

    compositor->reDrawMask();  // one more cut
    expectNear(pixel(target, kSoft), faded(kObject, 4), "after reDrawMask");
    expectNear(pixel(target, kOutside), kObject, "outside after reDrawMask");
}

// Alpha 0 erases nothing, so the two points that lie under the mask must read the same as the one
// beside it.
TEST_F(SpriteMaskPixelTest, ATransparentMaskLeavesTheObject) {
    engine::Sprite* clear = solidSprite(200, 200, {0, 0, 0, 0});
    clear->setPosition(kShapeAt);
    SpriteMask* compositor = SpriteMask::createMaskForObject(object, clear);
    compositor->mask();
    for (engine::Vec2 p : {kOutside, kHard, kSoft}) expectNear(pixel(compositor->getMasked(), p), kObject, "anywhere");
}

TEST_F(SpriteMaskPixelTest, MaskWithClearFillsAroundTheObjectAndTheCutRemovesTheFillToo) {
    engine::Sprite* small = solidSprite(100, 100, {255, 0, 0, 255});
    small->setPosition(150, 150);  // x, y 100..200
    SpriteMask* compositor = SpriteMask::createMaskForObject(small, shape);
    // Opaque blue as floats from 0 to 1. The point (700, 600) lies outside both sprites and shows
    // the bare fill, while kHard lies outside the small object, so there it is the fill that gets
    // cut.
    compositor->maskWithClear(0, 0, 1, 1);
    engine::RenderTarget* target = compositor->getMasked();
    expectNear(pixel(target, {150, 150}), {255, 0, 0, 255}, "the object");
    expectNear(pixel(target, {700, 600}), {0, 0, 255, 255}, "the fill");
    expectNear(pixel(target, kHard), {0, 0, 0, 0}, "the fill under the shape");
}

// The second mask() does not clear first, so the object builds up: 200 + 200 × 55/255 is about 243
// for red and alpha, and green goes from 100 to 122. Under the opaque half each pass ends with the
// cut, which empties it again.
TEST_F(SpriteMaskPixelTest, MaskTwiceDrawsTheObjectAgainAndTheShapeStaysEmpty) {
    SpriteMask* compositor = SpriteMask::createMaskForObject(object, shape);
    compositor->mask();
    compositor->mask();
    engine::RenderTarget* target = compositor->getMasked();
    // Premultiplied "over": the object laid on itself.
    const auto over = [](uint8_t v) { return uint8_t(std::lround(v + v * (255 - kObject.a) / 255.0)); };
    expectNear(pixel(target, kOutside), {over(kObject.r), over(kObject.g), over(kObject.b), over(kObject.a)},
               "outside");
    expectNear(pixel(target, kHard), {0, 0, 0, 0}, "under the opaque half");
}

// Draws the finished compositor into a second target that plays the screen, with the backdrop
// first so that there is something to blend over. Outside the shape, blue is 255 × 55/255 = 55,
// giving (200, 100, 55, 255); at the soft edge the alpha is down to 100, so blue rises to 155.
TEST_F(SpriteMaskPixelTest, ShownOverTheSceneErasedPixelsAreSeeThroughAndTheRestBlendsPremultiplied) {
    SpriteMask* compositor = SpriteMask::createMaskForObject(object, shape);
    compositor->mask();
    engine::RenderTarget* screen = engine::RenderTarget::create(1024, 768);
    engine::Sprite* backdrop = solidSprite(1024, 768, {0, 0, 255, 255});
    backdrop->setPosition(512, 384);
    screen->begin();
    screen->visitNode(backdrop);
    screen->visitNode(compositor);
    screen->end();
    const auto over = [](uint8_t top, uint8_t below, uint8_t topAlpha) {
        return uint8_t(std::lround(top + below * (255 - topAlpha) / 255.0));
    };
    expectNear(pixel(screen, kOutside), {kObject.r, kObject.g, over(0, 255, kObject.a), 255}, "outside");
    expectNear(pixel(screen, kHard), {0, 0, 255, 255}, "the hole shows the backdrop");
    const Color4B soft = faded(kObject, 1);
    expectNear(pixel(screen, kSoft), {soft.r, soft.g, over(0, 255, soft.a), 255}, "soft edge");
}

TEST_F(SpriteMaskPixelTest, TheMaskSpriteShownInTheSceneDarkensWhatLiesUnderIt) {
    // Called only for its effect on the shape, which gets the erase blend; the compositor itself
    // is not drawn.
    SpriteMask::createMaskForObject(object, shape);
    engine::RenderTarget* screen = engine::RenderTarget::create(1024, 768);
    engine::Sprite* white = solidSprite(1024, 768, {255, 255, 255, 255});
    white->setPosition(512, 384);
    screen->begin();
    screen->visitNode(white);
    screen->visitNode(shape);
    screen->end();
    // Drawn straight onto white, the shape scales down what is already there, alpha included:
    // untouched beside it, 0 under the opaque half and 127 in each channel under the soft half.
    expectNear(pixel(screen, kOutside), {255, 255, 255, 255}, "beside the shape");
    expectNear(pixel(screen, kHard), {0, 0, 0, 0}, "under the opaque half: black, not green");
    expectNear(pixel(screen, kSoft), faded({255, 255, 255, 255}, 1), "under the soft half");
}

}  // namespace
}  // namespace overlays_test
