// The window: the design area stretched over any window size, screenshots, and how many draw
// calls and texture binds a frame takes.
#include "engine/core/renderer.h"
#include "engine/core/sprite.h"
#include "engine/render/screenshot.h"
#include "tests/render/gl_test_support.h"

using namespace engine;
using gl_test::at;
using gl_test::picture;
using gl_test::Rgba;
using gl_test::solid;

namespace {

class GlWindow : public gl_test::GlTest {};

// Fills rectangles of design points, as a scene would.
class Rects : public Node {
public:
    struct Item {
        Rect rect;
        Color4F color;
    };
    std::vector<Item> items;
    void draw(Renderer& r, const Affine&, float) override {
        for (const Item& i : items) fillRect(r, i.rect, i.color);
    }
};

TEST_F(GlWindow, An800x600WindowShowsTheWholeDesignAreaStretched) {
    REQUIRE_GL();
    auto* f = gl_test::frontend();
    ASSERT_EQ(f->drawableSize(), (Size{800, 600}));
    Scene* scene = Scene::create();
    auto* rects = Node::make<Rects>();
    // 32-point squares in the four design corners and one in the middle.
    rects->items = {{{0, 0, 32, 32}, {1, 0, 0, 1}},
                    {{992, 0, 32, 32}, {0, 1, 0, 1}},
                    {{0, 736, 32, 32}, {0, 0, 1, 1}},
                    {{992, 736, 32, 32}, {1, 1, 1, 1}},
                    {{496, 368, 32, 32}, {1, 1, 0, 1}}};
    scene->addChild(rects);
    Director::instance().runWithScene(scene);
    ASSERT_TRUE(f->drawFrame());
    const Image frame = f->readPixels();
    f->present();
    ASSERT_EQ(frame.width, 800);
    ASSERT_EQ(frame.height, 600);
    // Rows are top first: the design's bottom-left corner is the frame's last row.
    EXPECT_EQ(at(frame, 0, 599), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 799, 599), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(frame, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(frame, 799, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(frame, 400, 300), (Rgba{255, 255, 0, 255}));
    // 32 points are 25 pixels across and 25 down: the squares end there, unclipped and unbarred.
    EXPECT_EQ(at(frame, 24, 575), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(frame, 26, 599), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(frame, 0, 573), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(frame, 775, 24), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(frame, 773, 24), (Rgba{0, 0, 0, 255}));

    // Touches are mapped back the same way.
    EXPECT_EQ(Director::instance().pixelsToPoints(400, 300), (Vec2{512, 384}));

    // The screenshot of that frame is an opaque PNG of the window's size.
    gl_test::TempFolder folder;
    std::string error;
    ASSERT_TRUE(screenshot::writePng(frame, folder / "shot.png", error)) << error;
    Image shot;
    ASSERT_TRUE(png::decodeFile(folder / "shot.png", shot, error)) << error;
    EXPECT_EQ(shot.pixels, frame.pixels);
}

// One frame of `scene` on the shared window with `renderer`: draw calls and texture binds.
std::pair<uint64_t, uint64_t> countFrame(GlRenderer& renderer, Scene* scene) {
    renderer.beginFrame(80, 60, {1024, 768});
    scene->visit(renderer, Affine::identity());
    renderer.endFrame();
    return {renderer.drawCallsThisFrame(), renderer.textureBindsThisFrame()};
}

TEST_F(GlWindow, ConsecutiveQuadsSharingTextureAndBlendGoOutTogether) {
    REQUIRE_GL();
    auto a = picture(solid(32, 32, 255, 0, 0), "a");
    auto b = picture(solid(20, 40, 0, 255, 0), "b");
    auto big = picture(solid(600, 400, 0, 0, 255), "big");
    auto add = [](Scene* s, Picture* p, BlendFunc blend = BlendFunc::premultiplied()) {
        Sprite* sprite = Sprite::createWithPicture(p);
        sprite->setPosition(100, 100);
        sprite->setBlendFunc(blend);
        s->addChild(sprite);
    };
    GlRenderer::Options noAtlas;
    noAtlas.textures.atlas = false;
    GlRenderer& shared = gl_test::frontend()->renderer();

    struct Case {
        const char* name;
        std::function<void(Scene*)> build;
        uint64_t drawsAtlas, drawsSeparate;
    };
    const Case cases[] = {
        {"one picture, 100 sprites", [&](Scene* s) { for (int i = 0; i < 100; ++i) add(s, a.get()); }, 1, 1},
        {"two small pictures alternating", [&](Scene* s) { for (int i = 0; i < 100; ++i) add(s, i % 2 ? a.get() : b.get()); }, 1, 100},
        {"a colour quad between sprites", [&](Scene* s) {
             add(s, a.get());
             auto* r = Node::make<Rects>();
             r->items = {{{0, 0, 10, 10}, {1, 1, 1, 1}}};
             s->addChild(r);
             add(s, b.get());
         }, 1, 3},
        {"a blend change in the middle", [&](Scene* s) {
             add(s, a.get());
             add(s, a.get(), BlendFunc::erase());
             add(s, b.get());
         }, 3, 3},
        {"a large picture between small ones", [&](Scene* s) {
             add(s, a.get());
             add(s, big.get());
             add(s, b.get());
         }, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* scene = Scene::create();
        c.build(scene);
        shared.invalidateState();
        countFrame(shared, scene);  // uploads happen in the first frame
        auto [draws, binds] = countFrame(shared, scene);
        EXPECT_EQ(draws, c.drawsAtlas);
        EXPECT_LE(binds, draws);
        GlRenderer separate(noAtlas);
        countFrame(separate, scene);
        EXPECT_EQ(countFrame(separate, scene).first, c.drawsSeparate);
    }
}

}  // namespace
