// The label and the progress bar drawn by the real renderer into small render targets.
#include <gtest/gtest.h>

#include "engine/render/render_target.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "gl_context.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// Needs a GL context on top of the usual scene. Nodes under test are not added to that scene:
// drawAlone visits them directly.
class UiPixelsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The base SetUp has already run, so TearDown, which googletest calls after a skip too,
        // finds the director in its usual state. The test body does not run.
        if (!OffscreenGl::shared().ok()) GTEST_SKIP() << "no offscreen GLES 3 context: " << OffscreenGl::shared().error();
    }
    // Draws `node` alone into a cleared transparent target and reads the pixels back.
    static Image drawAlone(Node* node, int w, int h) {
        RenderTarget* target = RenderTarget::create(w, h);
        // The clear to transparent makes alpha 0 mean "not drawn", which both tests rely on. The
        // visit has to lie between begin and end, and the pixels are read only after end.
        target->beginWithClear(0, 0, 0, 0);
        target->visitNode(node);
        target->end();
        return target->readPixels();
    }
};

// The picture: left half opaque red, right half opaque blue.
RefPtr<Picture> redBlue(int w, int h) {
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = image.at(x, y);
            // Byte 0 is red and byte 2 is blue. At width 100, columns 0 to 49 are red and 50 to 99
            // blue; an odd width gives the extra column to blue.
            p[x < w / 2 ? 0 : 2] = 255;
            p[3] = 255;
        }
    return Picture::fromImage(std::move(image), "redblue");
}

TEST_F(UiPixelsTest, LabelDrawsItsTextInItsColourInsideItsBox) {
    Label* label = Label::create("Ab", systemFont(), 32);
    label->setTextColor({255, 0, 0, 255});
    label->setPosition(64, 32);
    const Size s = label->getContentSize();
    const Image img = drawAlone(label, 128, 64);
    ASSERT_TRUE(img.valid());

    size_t covered = 0;
    // The label sits at the centre of the 128 x 64 target, so its box reaches half its content
    // size to each side of (64, 32).
    const float left = 64 - s.width / 2, right = 64 + s.width / 2;
    const float bottom = 32 - s.height / 2, top = 32 + s.height / 2;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            if (p[3] == 0) continue;
            ++covered;
            const float py = float(img.height - 1 - y);  // row 0 is the top
            // One pixel of slack on each side allows for glyph edges that fall between pixels.
            EXPECT_TRUE(x >= left - 1 && x <= right + 1 && py >= bottom - 1 && py <= top + 1) << x << "," << y;
            EXPECT_EQ(p[1], 0);
            EXPECT_EQ(p[2], 0);
            // A half covered edge pixel with alpha 128 must hold red near 128, not 255.
            EXPECT_NEAR(p[0], p[3], 1);  // premultiplied red
        }
    // The checks in the loop pass trivially when nothing is drawn, so this makes sure there was
    // text to check.
    EXPECT_GT(covered, 50u);
}

TEST_F(UiPixelsTest, ProgressBarShowsTheRevealedPartOfThePictureAt0_50_100Percent) {
    ProgressBar* bar = ProgressBar::create(Sprite::createWithPicture(redBlue(100, 40).get()));
    // The 100 x 40 bar fills the target exactly, so a column number is also a percentage of the
    // bar's width.
    bar->setPosition(50, 20);
    bar->setBarChangeRate({1, 0});
    struct Case {
        Vec2 midpoint;
        float percent;
        int firstColumn, endColumn;  // the columns covered
    } cases[] = {
        {{0, 0}, 0, 0, 0},
        {{0, 0}, 50, 0, 50},
        {{0, 0}, 100, 0, 100},
        {{1, 0}, 50, 50, 100},  // right to left: the blue half, not a squeezed whole picture
        {{0.5f, 0}, 50, 25, 75},
    };
    for (const Case& c : cases) {
        bar->setMidpoint(c.midpoint);
        bar->setPercentage(c.percent);
        const Image img = drawAlone(bar, 100, 40);
        ASSERT_TRUE(img.valid());
        // Every third column is sampled at the top, middle and bottom rows. The samples lie close
        // to each edge: 48 and 51 around 50, 24 and 27 around 25, and 75 itself.
        for (int x = 0; x < 100; x += 3) {
            for (int y : {0, 20, 39}) {
                const uint8_t* p = img.at(x, y);
                const bool shown = x >= c.firstColumn && x < c.endColumn;
                ASSERT_EQ(p[3], shown ? 255 : 0) << c.percent << "% mid " << c.midpoint.x << " x " << x;
                if (shown) {
                    // Colour depends on the column alone, whatever the midpoint. A whole picture
                    // squeezed into columns 50 to 99 would show red at column 51 and fail.
                    EXPECT_EQ(p[0], x < 50 ? 255 : 0) << c.percent << "% x " << x;
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine::test
