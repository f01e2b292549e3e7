// The grime over the screen is a render target: the mess paints it, the towel erases it where it
// wipes, and the end of the stage clears what is left. Needs a GL context (skipped without one).
#include <string>

#include "engine/render/render_target.h"
#include "playground_fixture.h"

namespace playground_test {
namespace {

class DirtLayerTest : public PlaygroundTest {
protected:
    void SetUp() override {
        PlaygroundTest::SetUp();
        std::string error;
        if (!useRenderer(error)) GTEST_SKIP() << "no GL context: " << error;
    }
    // Alpha of the dirt layer at a point of the window (the target covers it, one point a pixel).
    static int alphaAt(const engine::Image& image, Vec2 p) {
        return image.at(int(p.x), image.height - 1 - int(p.y))[3];
    }
    static int dirtyPixels(const engine::Image& image) {
        int n = 0;
        for (size_t i = 3; i < image.pixels.size(); i += 4) n += image.pixels[i] > 0;
        return n;
    }
};

TEST_F(DirtLayerTest, TheTowelErasesTheGrimeUnderItAndTheStageEndClearsTheRest) {
    start();
    until(kMessShown - 0.1f);
    EXPECT_EQ(dirtyPixels(level->dirtLayer()->readPixels()), 0);
    until(kTowelHome);
    const engine::Image grimy = level->dirtLayer()->readPixels();
    ASSERT_TRUE(grimy.valid());
    EXPECT_EQ(grimy.width, 1024);
    const int dirty = dirtyPixels(grimy);
    ASSERT_GT(dirty, 0) << "the screen dirt was not painted into the layer";

    // Wipe where the grime is, far from the bottom-left corner.
    Vec2 wipe{-1, -1}, far{-1, -1};
    for (int y = 300; y < 500 && wipe.x < 0; y += 10)
        for (int x = 300; x < 700 && wipe.x < 0; x += 10)
            if (alphaAt(grimy, {float(x), float(y)}) > 0) wipe = {float(x), float(y)};
    for (int y = 600; y < 760 && far.x < 0; y += 10)
        for (int x = 700; x < 1000 && far.x < 0; x += 10)
            if (alphaAt(grimy, {float(x), float(y)}) > 0) far = {float(x), float(y)};
    ASSERT_GE(wipe.x, 0);
    down(at(level->tool(1)));
    move(wipe);
    const engine::Image wiped = level->dirtLayer()->readPixels();
    EXPECT_EQ(alphaAt(wiped, wipe), 0);
    EXPECT_LT(dirtyPixels(wiped), dirty);
    if (far.x >= 0) {
        EXPECT_EQ(alphaAt(wiped, far), alphaAt(grimy, far));
    }
    // The eraser only ever draws into the layer, never on the screen.
    EXPECT_FALSE(level->eraser()->isVisible());

    // One more spot, then the corner ends the stage with grime left: it goes at once.
    move(onScrubPoint(12));
    EXPECT_GT(dirtyPixels(level->dirtLayer()->readPixels()), dirty / 2);
    while (progress().dragging) move(kCorner);
    EXPECT_EQ(stage(), 1);
    EXPECT_EQ(progress().scrubCount, 37);
    EXPECT_EQ(dirtyPixels(level->dirtLayer()->readPixels()), 0);
}

}  // namespace
}  // namespace playground_test
