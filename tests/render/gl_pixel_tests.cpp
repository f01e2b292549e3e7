// Pixel tests of the GLES renderer on small render targets: blends, opacity and tint, flips,
// atlas packing, render targets inside render targets, groups and stencil clipping.
#include "engine/core/renderer.h"
#include "engine/core/sprite.h"
#include "engine/render/clipping_node.h"
#include "engine/render/gpu_memory.h"
#include "engine/render/render_target.h"
#include "tests/render/gl_test_support.h"

using namespace engine;
using gl_test::at;
using gl_test::near;
using gl_test::picture;
using gl_test::Rgba;
using gl_test::solid;

namespace {

class GlPixels : public gl_test::GlTest {};

// A sprite of `pic` covering a w × h target exactly (pixel centres hit texel centres).
Sprite* covering(Picture* pic, float w, float h) {
    Sprite* s = Sprite::createWithPicture(pic);
    s->setPosition(w / 2, h / 2);
    s->setScale(w / float(pic->width()), h / float(pic->height()));
    return s;
}

struct BlendCase {
    const char* name;
    Rgba background;       // premultiplied, as cleared
    Rgba sourceStraight;   // the sprite's picture, straight alpha
    Rgba expected;         // premultiplied result
};

TEST_F(GlPixels, DefaultBlendComposesPremultipliedOverTheBackground) {
    REQUIRE_GL();
    const BlendCase cases[] = {
        {"opaque over blue", {0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
        {"half red over blue", {0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
        {"transparent over blue", {0, 0, 255, 255}, {255, 0, 0, 0}, {0, 0, 255, 255}},
        {"half red over clear", {0, 0, 0, 0}, {255, 0, 0, 128}, {128, 0, 0, 128}},
        {"quarter white over half green", {0, 128, 0, 128}, {255, 255, 255, 64}, {64, 160, 64, 160}},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTarget* rt = RenderTarget::create(4, 4);
        rt->beginWithClear(c.background.r / 255.0f, c.background.g / 255.0f, c.background.b / 255.0f,
                           c.background.a / 255.0f);
        auto pic = picture(solid(4, 4, uint8_t(c.sourceStraight.r), uint8_t(c.sourceStraight.g),
                                 uint8_t(c.sourceStraight.b), uint8_t(c.sourceStraight.a)));
        rt->visitNode(covering(pic.get(), 4, 4));
        rt->end();
        const Image out = rt->readPixels();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_TRUE(near(at(out, x, y), c.expected)) << x << "," << y;
    }
}

TEST_F(GlPixels, EraseBlendFadesEveryChannelByTheMaskAlpha) {
    REQUIRE_GL();
    // Columns of the mask: alpha 0, 64, 128, 255. Its colour (red) must never reach the target.
    Image mask = solid(4, 1, 255, 0, 0, 0);
    const uint8_t alphas[4] = {0, 64, 128, 255};
    for (int x = 0; x < 4; ++x) {
        const Image one = solid(1, 1, 255, 0, 0, alphas[x]);
        std::copy(one.pixels.begin(), one.pixels.end(), mask.at(x, 0));
    }
    auto maskPic = picture(mask, "mask");
    auto objectPic = picture(solid(4, 1, 40, 200, 120, 255), "object");

    RenderTarget* rt = RenderTarget::create(4, 1);
    rt->begin();
    rt->visitNode(covering(objectPic.get(), 4, 1));
    Sprite* eraser = covering(maskPic.get(), 4, 1);
    eraser->setBlendFunc(BlendFunc::erase());
    rt->visitNode(eraser);
    rt->end();
    const Image out = rt->readPixels();
    for (int x = 0; x < 4; ++x) {
        const float keep = 1.0f - alphas[x] / 255.0f;
        const Rgba want{int(40 * keep + 0.5f), int(200 * keep + 0.5f), int(120 * keep + 0.5f), int(255 * keep + 0.5f)};
        EXPECT_TRUE(near(at(out, x, 0), want)) << "column " << x;
    }

    // A second pass with a hard-edged mask leaves the result as it was.
    rt->visitNode(eraser);
    const Image again = rt->readPixels();
    EXPECT_TRUE(near(at(again, 3, 0), {0, 0, 0, 0}));
    EXPECT_TRUE(near(at(again, 0, 0), at(out, 0, 0)));
}

TEST_F(GlPixels, OpacityScalesAllChannelsAndColourTintsRgb) {
    REQUIRE_GL();
    struct Case {
        Color3B tint;
        uint8_t opacity;
        Rgba expected;
    };
    const Case cases[] = {
        {{255, 255, 255}, 255, {255, 255, 255, 255}},
        {{255, 128, 0}, 255, {255, 128, 0, 255}},
        {{255, 128, 0}, 128, {128, 64, 0, 128}},
        {{0, 255, 255}, 51, {0, 51, 51, 51}},
        {{255, 255, 255}, 0, {0, 0, 0, 0}},
    };
    auto white = picture(solid(2, 2, 255, 255, 255), "white");
    for (const Case& c : cases) {
        RenderTarget* rt = RenderTarget::create(2, 2);
        Sprite* s = covering(white.get(), 2, 2);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        rt->visitNode(s);
        EXPECT_TRUE(near(at(rt->readPixels(), 1, 1), c.expected))
            << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b) << " opacity " << int(c.opacity);
    }
}

TEST_F(GlPixels, PicturesShowUprightAndFlipHorizontally) {
    REQUIRE_GL();
    // 2 × 2: top row red | green, bottom row blue | white.
    Image image = solid(2, 2, 0, 0, 0);
    const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (int i = 0; i < 4; ++i) {
        uint8_t* p = image.at(i % 2, i / 2);
        p[0] = uint8_t(colours[i].r), p[1] = uint8_t(colours[i].g), p[2] = uint8_t(colours[i].b);
    }
    for (bool atlas : {true, false}) {
        SCOPED_TRACE(atlas ? "atlas page" : "own texture");
        GlRenderer::Options options;
        options.textures.atlas = atlas;
        GlRenderer renderer(options);
        ASSERT_TRUE(renderer.ok());
        auto pic = picture(image, "quad");
        RenderTarget* rt = RenderTarget::create(2, 2);
        Sprite* s = covering(pic.get(), 2, 2);
        rt->visitNode(s);
        Image out = rt->readPixels();
        EXPECT_EQ(at(out, 0, 0), colours[0]);
        EXPECT_EQ(at(out, 1, 0), colours[1]);
        EXPECT_EQ(at(out, 0, 1), colours[2]);
        EXPECT_EQ(at(out, 1, 1), colours[3]);
        s->setFlippedX(true);
        rt->visitNode(s);
        out = rt->readPixels();
        EXPECT_EQ(at(out, 0, 0), colours[1]);
        EXPECT_EQ(at(out, 1, 0), colours[0]);
        EXPECT_EQ(at(out, 0, 1), colours[3]);
    }
}

TEST_F(GlPixels, SpritesOffThePixelGridAreFilteredSmoothly) {
    REQUIRE_GL();
    // Red | blue, each 2 pixels wide. On whole pixels the edge stays sharp; half a pixel off,
    // the pixel across the edge mixes both.
    Image image = solid(4, 1, 255, 0, 0);
    for (int x = 2; x < 4; ++x) image.at(x, 0)[0] = 0, image.at(x, 0)[2] = 255;
    auto pic = picture(image, "edge");
    RenderTarget* rt = RenderTarget::create(6, 1);
    Sprite* s = Sprite::createWithPicture(pic.get());
    s->setPosition(3, 0.5f);  // pixels 1..4
    rt->visitNode(s);
    Image out = rt->readPixels();
    EXPECT_EQ(at(out, 2, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 3, 0), (Rgba{0, 0, 255, 255}));
    rt->clear(0, 0, 0, 0);
    s->setPosition(3.5f, 0.5f);  // texel edges on pixel centres
    rt->visitNode(s);
    out = rt->readPixels();
    EXPECT_TRUE(near(at(out, 3, 0), {128, 0, 128, 255}, 2)) << at(out, 3, 0);
    EXPECT_EQ(at(out, 2, 0).g, 0);
}

TEST_F(GlPixels, AtlasNeighboursDoNotBleedIntoScaledSprites) {
    REQUIRE_GL();
    // Uploaded one after the other, the two land side by side in the same page.
    auto red = picture(solid(8, 8, 255, 0, 0), "red");
    auto green = picture(solid(8, 8, 0, 255, 0), "green");
    RenderTarget* rt = RenderTarget::create(37, 29);
    Sprite* g = covering(green.get(), 37, 29);
    Sprite* r = covering(red.get(), 37, 29);
    rt->visitNode(g);
    rt->visitNode(r);
    const Image out = rt->readPixels();
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(at(out, x, y), (Rgba{255, 0, 0, 255})) << x << "," << y;
}

TEST_F(GlPixels, ChangedPicturesAreUploadedAgain) {
    REQUIRE_GL();
    for (int size : {4, 300}) {  // an atlas slot and a texture of its own
        SCOPED_TRACE(size);
        auto pic = picture(solid(size, size, 255, 0, 0), "changing");
        RenderTarget* rt = RenderTarget::create(4, 4);
        Sprite* s = covering(pic.get(), 4, 4);
        rt->visitNode(s);
        EXPECT_EQ(at(rt->readPixels(), 2, 2), (Rgba{255, 0, 0, 255}));
        pic->setImage(solid(size, size, 0, 0, 255));
        rt->visitNode(s);
        EXPECT_EQ(at(rt->readPixels(), 2, 2), (Rgba{0, 0, 255, 255}));
        // A new size moves the picture to a new place.
        pic->setImage(solid(size / 2, size / 2, 0, 255, 0));
        s->setPicture(pic.get());
        s->setScale(4.0f / float(size / 2));
        rt->visitNode(s);
        EXPECT_EQ(at(rt->readPixels(), 2, 2), (Rgba{0, 255, 0, 255}));
    }
}

// The GPU storage figure of frame statistics: a picture of its own and a render target with its
// depth-stencil buffer count while they live, and nothing of them is left once they are gone.
TEST_F(GlPixels, GpuStorageCountsTexturesAndBuffersWhileTheyLive) {
    REQUIRE_GL();
    {  // The first draw may make the renderer's shared atlas page; it stays.
        auto dot = picture(solid(1, 1, 9, 9, 9), "warm-up");
        RenderTarget::create(2, 2)->visitNode(covering(dot.get(), 2, 2));
    }
    Director::instance().reset();
    const uint64_t before = gpu_memory::bytes();
    {
        auto big = picture(solid(300, 200, 255, 0, 0), "own-texture");
        RenderTarget* rt = RenderTarget::create(16, 8, RenderTarget::Format::RGBA8,
                                                RenderTarget::DepthStencil::Depth24Stencil8);
        rt->visitNode(covering(big.get(), 16, 8));
        EXPECT_EQ(gpu_memory::bytes() - before, uint64_t(300 * 200 * 4 + 2 * 16 * 8 * 4));
    }
    Director::instance().reset();
    EXPECT_EQ(gpu_memory::bytes(), before);
}

// Atlas pages besides the first are given up once no picture is left on them, and a later
// picture gets a page again and shows right.
TEST_F(GlPixels, EmptiedAtlasPagesAreGivenUpAndMadeAgainWhenNeeded) {
    REQUIRE_GL();
    {  // The first page, made by the first draw, stays.
        auto dot = picture(solid(1, 1, 9, 9, 9), "warm-up");
        RenderTarget::create(2, 2)->visitNode(covering(dot.get(), 2, 2));
    }
    Director::instance().reset();
    const uint64_t before = gpu_memory::bytes();
    const auto drawMany = [](uint8_t red) {
        RenderTarget* rt = RenderTarget::create(4, 4);
        std::vector<RefPtr<Picture>> pictures;
        for (int i = 0; i < 40; ++i) {  // more than one page holds
            pictures.push_back(picture(solid(250, 250, red, 0, uint8_t(i)), "many-" + std::to_string(i)));
            rt->visitNode(covering(pictures.back().get(), 4, 4));
        }
        EXPECT_EQ(at(rt->readPixels(), 2, 2), (Rgba{red, 0, 39, 255}));
    };
    drawMany(255);
    EXPECT_GT(gpu_memory::bytes(), before) << "no page was made";
    Director::instance().reset();
    EXPECT_LE(gpu_memory::bytes(), before) << "pages left behind";
    drawMany(128);
}

TEST_F(GlPixels, RenderTargetDrawnIntoAnotherKeepsItsContentUpright) {
    REQUIRE_GL();
    // Inner target: top half red, bottom half green (drawn with y up: green first at the bottom).
    RenderTarget* inner = RenderTarget::create(4, 4);
    auto red = picture(solid(1, 1, 255, 0, 0), "r");
    auto green = picture(solid(1, 1, 0, 255, 0), "g");
    Sprite* top = Sprite::createWithPicture(red.get());
    top->setAnchorPoint({0, 0});
    top->setScale(4, 2);
    top->setPosition(0, 2);
    Sprite* bottom = Sprite::createWithPicture(green.get());
    bottom->setAnchorPoint({0, 0});
    bottom->setScale(4, 2);
    inner->visitNode(top);
    inner->visitNode(bottom);
    const Image innerPixels = inner->readPixels();
    EXPECT_EQ(at(innerPixels, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(innerPixels, 0, 3), (Rgba{0, 255, 0, 255}));

    // Shown in the outer target at (5, 4): its centre, like a sprite.
    RenderTarget* outer = RenderTarget::create(10, 8);
    outer->beginWithClear(0, 0, 1, 1);
    inner->setPosition(5, 4);
    outer->visitNode(inner);
    outer->end();
    const Image out = outer->readPixels();
    EXPECT_EQ(at(out, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(out, 3, 2), (Rgba{255, 0, 0, 255}));  // inner's top-left pixel
    EXPECT_EQ(at(out, 6, 3), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 3, 4), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(out, 6, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(out, 7, 5), (Rgba{0, 0, 255, 255}));

    // A CPU copy holds the same pixels, top row first.
    RefPtr<Picture> copy = outer->copyToPicture("/test/copy.png");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->image().pixels, out.pixels);
    EXPECT_FALSE(copy->isBottomUp());
}

TEST_F(GlPixels, NodesDrawAsIfTheirParentSatAtTheOrigin) {
    REQUIRE_GL();
    auto red = picture(solid(1, 1, 255, 0, 0), "r");
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(3);
    Sprite* child = Sprite::createWithPicture(red.get());
    child->setAnchorPoint({0, 0});
    child->setPosition(1, 1);
    child->setScale(2);
    parent->addChild(child);
    RenderTarget* rt = RenderTarget::create(4, 4);
    rt->visitNode(child);  // its own transform only: pixels (1..3, 1..3) from the bottom-left
    const Image out = rt->readPixels();
    EXPECT_EQ(at(out, 0, 3), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(out, 1, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 2, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(out, 3, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(GlPixels, GroupsComposeOffscreenThenFadeOverWhatWasThere) {
    REQUIRE_GL();
    RenderTarget* rt = RenderTarget::create(4, 4);
    rt->beginWithClear(0, 0, 1, 1);
    GlRenderer* r = rt->renderer();
    r->beginGroup();
    // Two overlapping opaque quads: inside the group the top one hides the other completely.
    fillRect(*r, {0, 0, 4, 4}, {0, 1, 0, 1});
    fillRect(*r, {0, 0, 4, 4}, {1, 0, 0, 1});
    r->endGroup(0.5f);
    rt->end();
    EXPECT_TRUE(near(at(rt->readPixels(), 2, 2), {128, 0, 127, 255}));
}

// --- stencil clipping ---

struct ClipScene {
    RefPtr<Picture> stencilPic, contentPic;
    ClippingNode* clip;
};

// A 4 × 4 clip whose stencil is transparent in the left half and faintly opaque (alpha 10)
// in the right half; the content is opaque red over all of it.
ClipScene makeClip(float threshold) {
    Image stencil = solid(4, 4, 255, 255, 255, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 2; x < 4; ++x) {
            uint8_t* p = stencil.at(x, y);
            p[0] = p[1] = p[2] = p[3] = 10;
        }
    ClipScene s{picture(stencil, "stencil"), picture(solid(4, 4, 255, 0, 0), "content"), nullptr};
    s.clip = ClippingNode::create(covering(s.stencilPic.get(), 4, 4));
    s.clip->setAlphaThreshold(threshold);
    s.clip->addChild(covering(s.contentPic.get(), 4, 4));
    return s;
}

TEST_F(GlPixels, ClippingShowsContentOnlyWhereTheStencilAlphaIsAboveTheThreshold) {
    REQUIRE_GL();
    const Rgba red{255, 0, 0, 255}, clear{0, 0, 0, 0};
    struct Case {
        float threshold;
        Rgba left, right;
    };
    const Case cases[] = {{0.0f, clear, red}, {0.5f, clear, clear}, {1.0f, red, red}};
    for (auto depth : {RenderTarget::DepthStencil::Depth24Stencil8, RenderTarget::DepthStencil::None}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "threshold " << c.threshold << (depth == RenderTarget::DepthStencil::None
                                                                                   ? ", stencil added on demand"
                                                                                   : ", stencil requested"));
            ClipScene s = makeClip(c.threshold);
            RenderTarget* rt = RenderTarget::create(4, 4, RenderTarget::Format::RGBA8, depth);
            rt->beginWithClear(0, 0, 0, 0, 1.0f, 0);
            rt->visitNode(s.clip);
            rt->end();
            rt->flushNow();
            const Image out = rt->readPixels();
            for (int y = 0; y < 4; ++y) {
                EXPECT_EQ(at(out, 0, y), c.left);
                EXPECT_EQ(at(out, 1, y), c.left);
                EXPECT_EQ(at(out, 2, y), c.right);
                EXPECT_EQ(at(out, 3, y), c.right);
            }
        }
    }
    EXPECT_TRUE(log::problems().empty());
}

TEST_F(GlPixels, NestedClipsIntersectAndDrawingAfterwardsIsUnclipped) {
    REQUIRE_GL();
    ClipScene outer = makeClip(0.0f);  // right half
    // The inner clip's stencil covers the top half only.
    auto topHalf = picture(solid(1, 1, 255, 255, 255), "top");
    Sprite* innerStencil = Sprite::createWithPicture(topHalf.get());
    innerStencil->setAnchorPoint({0, 0});
    innerStencil->setScale(4, 2);
    innerStencil->setPosition(0, 2);
    ClippingNode* inner = ClippingNode::create(innerStencil);
    auto bluePic = picture(solid(4, 4, 0, 0, 255), "blue");
    inner->addChild(covering(bluePic.get(), 4, 4));
    outer.clip->addChild(inner);

    RenderTarget* rt = RenderTarget::create(4, 4);
    rt->visitNode(outer.clip);
    const Image out = rt->readPixels();
    EXPECT_EQ(at(out, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(out, 3, 0), (Rgba{0, 0, 255, 255}));  // top right: both clips
    EXPECT_EQ(at(out, 3, 3), (Rgba{255, 0, 0, 255}));  // bottom right: the outer clip's red
    EXPECT_EQ(at(out, 0, 3), (Rgba{0, 0, 0, 0}));

    // After the clip ends, drawing covers the whole target again.
    rt->visitNode(covering(bluePic.get(), 4, 4));
    EXPECT_EQ(at(rt->readPixels(), 0, 3), (Rgba{0, 0, 255, 255}));
}

TEST_F(GlPixels, ClipWithoutStencilShowsNothing) {
    REQUIRE_GL();
    auto red = picture(solid(4, 4, 255, 0, 0), "content");
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(covering(red.get(), 4, 4));
    RenderTarget* rt = RenderTarget::create(4, 4);
    rt->visitNode(clip);
    EXPECT_EQ(at(rt->readPixels(), 1, 1), (Rgba{0, 0, 0, 0}));
}

}  // namespace
