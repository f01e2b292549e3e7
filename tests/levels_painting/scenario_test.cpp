// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map, puzzle room, chooser and canvas, as the game binary runs them. Each
// frame the canvas is watched: drawn, its pixels are read at the moments that show the strokes
// (just before the tint), the capture, and the cleared sheet; the files written and the album
// copy are read at the end, and the back button's hint is timed against the four features.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "levels/puzzleroom/Phase4_MainRoom.h"
#include "painting_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace painting_test {
namespace {

using Pixel = std::array<uint8_t, 4>;

// Where the playthrough's strokes go (the finger's line) and what they are painted with.
constexpr float kYellowY = 250, kOrangeY = 520, kBareY = 385;
constexpr float kStrokeFrom = 300, kStrokeTo = 720;

class ScenarioTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        router::registerScene("Phase4_MainRoom", &Phase4_MainRoom::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
        scenes.clear();
    }

    int runScript(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_painting/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        engine::Layer* layer = scene ? scene->mainLayer() : nullptr;
        const std::string name = layer ? layer->className() : "";
        if (scenes.empty() || scenes.back() != name) scenes.push_back(name);
        auto* drawing = dynamic_cast<Phase4_Drawing*>(layer);
        if (!drawing) return;
        canvas = drawing;
        const Phase4_Drawing::Progress p = drawing->progress();
        const double now = director().getTotalTime();
        if (p.hintGiven && hintAt < 0) hintAt = now;
        if (p.saved && savedAt < 0) savedAt = now;
        if (drawing->backButton()->getNumberOfRunningActions() > 0 && pulseSeenAt < 0 && p.saved) pulseSeenAt = now;
        if (!hasRenderer()) return;
        // The strokes, before the tint: the tool's press frame, the paper still white.
        if (p.mode == Phase4_Drawing::kBackground && beforeTint.pixels.empty()) {
            beforeTint = screenshot();
            outline = OutlineMap(drawing->outline());
        }
        if (!p.cameraPhotoPath.empty() && capture.pixels.empty()) {
            std::string error;
            engine::png::decodeFile(p.cameraPhotoPath, capture, error);
        }
        if (p.mode == Phase4_Drawing::kClear && cleared.pixels.empty()) {
            cleared = screenshot();
            clearedCanvas = drawing->canvas()->readPixels();
        }
    }

    static Pixel at(const engine::Image& image, Vec2 p) {
        const uint8_t* q = image.at(int(p.x * image.width / 1024), image.height - 1 - int(p.y * image.height / 768));
        return {q[0], q[1], q[2], q[3]};
    }
    using SceneTest::at;
    bool clearOfOutline(Vec2 p) const { return outline.all(p, 4, 0); }
    static bool near(Pixel p, engine::Color3B c) {
        return std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3;
    }
    // The share of points along y (clear of the outline) where `image` shows colour c. The
    // ambient particles drift over the sheet, so a few points may show a star instead.
    double shareOf(const engine::Image& image, float y, engine::Color3B c) const {
        int points = 0, matching = 0;
        for (float x = kStrokeFrom + 10; x <= kStrokeTo - 10; x += 4) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            if (!clearOfOutline(p)) continue;
            ++points;
            matching += near(at(image, p), c);
        }
        return points ? double(matching) / points : 0;
    }

    std::vector<std::string> scenes;
    double hintAt = -1, savedAt = -1, pulseSeenAt = -1;
    engine::Image beforeTint, capture, cleared, clearedCanvas;
    OutlineMap outline;
};

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ScenarioTest, PlaythroughColoursALetterPhotographsAndSavesItAndGoesBack) {
    std::string why;
    const bool drawn = useRenderer(why);
    std::string messages;
    ASSERT_EQ(runScript("playthrough.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScreen", "LevelScreen", "Phase4_MainRoom", "ChoosePaintLevel",
                                                "Phase4_Drawing", "ChoosePaintLevel", "Phase4_MainRoom"}));
    ASSERT_TRUE(canvas);
    const Phase4_Drawing::Progress p = canvas->progress();
    EXPECT_TRUE(p.painted && p.backgroundChosen && p.photoTaken && p.saved);
    EXPECT_EQ(p.selectedColour, 3) << "the tube picked last";
    // The hint: when the save's finger lifted, not before.
    ASSERT_GE(hintAt, 0);
    EXPECT_GE(hintAt, savedAt);
    EXPECT_LE(hintAt - savedAt, 3 / 60.0);
    EXPECT_GE(pulseSeenAt, hintAt - 1 / 60.0);
    // The save: one message, one album copy, the same bytes as "P4Photo.png".
    ASSERT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(engine::shownMessageBoxes()[0].title, "Image Save Successfully!!");
    ASSERT_EQ(albumFiles(), 1);
    EXPECT_TRUE(bytesOf(fs::directory_iterator(album)->path()) == bytesOf(photoFile()));
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
    if (!drawn) GTEST_SKIP() << "no GL context for the pixels: " << why;

    const engine::Color3B yellow = ColourPanel::colour(1), orange = ColourPanel::colour(7);
    const engine::Color3B white = engine::Color3B::white();
    ASSERT_FALSE(beforeTint.pixels.empty());
    // Each stroke where the finger went, and nowhere else.
    EXPECT_GT(shareOf(beforeTint, kYellowY, yellow), 0.9);
    EXPECT_GT(shareOf(beforeTint, kOrangeY, orange), 0.9);
    EXPECT_GT(shareOf(beforeTint, kBareY, white), 0.9);
    EXPECT_GT(shareOf(beforeTint, kYellowY + 40, white), 0.9);
    // The outline's lines stay above the paint: dark where they cross a stroke.
    int crossings = 0;
    for (float x = kStrokeFrom + 10; x <= kStrokeTo - 10; x += 1) {
        const Vec2 q{x + 0.5f, kYellowY + 0.5f};
        if (!outline.all(q, 2, 255)) continue;
        ++crossings;
        const Pixel ink = at(beforeTint, q);
        EXPECT_LT(ink[0] + ink[1] + ink[2], 3 * 80) << "the outline at " << q.x;
    }
    EXPECT_GT(crossings, 2) << "the yellow stroke crosses the H's uprights";
    // The camera's capture is a PNG of the window's size holding the strokes.
    ASSERT_EQ(capture.width, 1024);
    ASSERT_EQ(capture.height, 768);
    EXPECT_GT(shareOf(capture, kYellowY, yellow), 0.8);
    // The saved picture, on the blue paper.
    engine::Image saved;
    std::string error;
    ASSERT_TRUE(engine::png::decodeFile(photoFile().string(), saved, error)) << error;
    EXPECT_EQ(saved.width, 1024);
    EXPECT_EQ(saved.height, 768);
    EXPECT_GT(shareOf(saved, kOrangeY, orange), 0.8);
    EXPECT_GT(shareOf(saved, kBareY, ColourPanel::colour(3)), 0.8);
    // Clear empties the canvas.
    ASSERT_TRUE(clearedCanvas.valid());
    EXPECT_TRUE(std::all_of(clearedCanvas.pixels.begin(), clearedCanvas.pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(ScenarioTest, TheBackKeyDuringThePhotoLeavesAtOnce) {
    std::string why;
    if (!useRenderer(why)) GTEST_SKIP() << "no GL context for the camera: " << why;
    std::string messages;
    ASSERT_EQ(runScript("back_key.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScreen", "LevelScreen", "Phase4_MainRoom", "ChoosePaintLevel",
                                                "Phase4_Drawing", "ChoosePaintLevel", "Phase4_MainRoom"}));
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->progress().photoTaken);
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    EXPECT_EQ(albumFiles(), 0);
    // The capture was written after the canvas had gone, whole.
    engine::Image photo;
    std::string error;
    ASSERT_TRUE(engine::png::decodeFile(photoFile().string(), photo, error)) << error;
    EXPECT_EQ(photo.width, 1024);
    if (haveContent) {
        EXPECT_EQ(problems(), "");
    }
}

}  // namespace
}  // namespace painting_test
