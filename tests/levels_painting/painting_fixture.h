#pragma once
// Runs the picture chooser and the colouring canvas headless on the scene test base, with a
// stand-in for the puzzle room, a writable folder and a photo album of the test's own, and the
// child's moves on the canvas (tools, colours from the panel, strokes).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/platform/host_bridge.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/picture.h"
#include "engine/ui/message_box.h"
#include "levels/painting/BrushCanvas.h"
#include "levels/painting/ChoosePaintLevel.h"
#include "levels/painting/ColourPanel.h"
#include "levels/painting/Phase4_Drawing.h"
#include "tests/support/scene_test.h"

namespace painting_test {

namespace fs = std::filesystem;
using engine::Vec2;
using Choosers = ColourPanel::Choosers;

// Seconds from the canvas's start until the colour panel has slid in.
inline constexpr float kPanelIn = 1.35f;

// The outline's picture where the canvas shows it: tells its lines from bare paper.
struct OutlineMap {
    engine::Image image;
    Vec2 centre;
    OutlineMap() = default;
    explicit OutlineMap(const engine::Sprite* outline) : image(outline->getPicture()->image()), centre(outline->getPosition()) {}
    // The picture's alpha at a window point (0 outside it).
    int alpha(Vec2 p) const {
        const int x = int(p.x - (centre.x - image.width / 2.0f)), y = image.height - 1 - int(p.y - (centre.y - image.height / 2.0f));
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
        return image.at(x, y)[3];
    }
    // Every point within `radius` of p has alpha `value` (0: clear of the lines; 255: on one).
    bool all(Vec2 p, int radius, int value) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx)
                if (alpha(p + Vec2{float(dx), float(dy)}) != value) return false;
        return true;
    }
};

class PaintingTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("Phase4_MainRoom");
        router::registerScene("ChoosePaintLevel", &ChoosePaintLevel::createScene);
        router::registerScene("Phase4_Drawing", &Phase4_Drawing::createScene);
        whichLevel = 7;
        folder = fs::temp_directory_path() / ("tandelo-painting-" + std::to_string(getpid()) + "-" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        writable = folder / "writable";
        album = folder / "album";
        engine::paths::setWritableFolder(writable.string());
        engine::platform::host::setPicturesFolder(album.string());
        engine::clearShownMessageBoxes();
        // Saves and album copies complete in the frame after, as in the headless driver, also
        // in tests without a renderer (whose frames take no time at all).
        engine::AsyncImageWriter::instance().setDeterministic(true);
    }
    void TearDown() override {
        chooser = {};
        canvas = {};
        SceneTest::TearDown();
        engine::paths::setWritableFolder("");
        engine::platform::host::setPicturesFolder("");
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // The scene classes as the router builds them, run as the first scene.
    void startChooser(int category) {
        whichPaintCategory = category;
        director().runWithScene(ChoosePaintLevel::createScene());
        chooser = dynamic_cast<ChoosePaintLevel*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(chooser);
    }
    void startCanvas(int category, int number) {
        whichPaintCategory = category;
        whichPaintNo = number;
        director().runWithScene(Phase4_Drawing::createScene());
        canvas = dynamic_cast<Phase4_Drawing*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(canvas);
    }
    Phase4_Drawing::Progress progress() const { return canvas->progress(); }

    // --- the child's moves on the canvas ---
    void useTool(int k) { tap(at(canvas->tool(k))); }
    // The previous colour page button below the corner the back button covers.
    Vec2 prevButtonSpot() const { return at(canvas->panel()->prevButton()) - Vec2{0, 15}; }
    // Picks brush or tube i, paging the panel there first (the panel must be in).
    void pick(Choosers which, int i) {
        const int page = (i - 1) / ColourPanel::kPerPage;
        while (progress().colourPage < page) tap(at(canvas->panel()->nextButton()));
        while (progress().colourPage > page) tap(prevButtonSpot());
        tap(at(canvas->panel()->chooser(which, i)));
    }
    void paintStroke(Vec2 from, Vec2 to, int steps = 10) { drag(from, to, steps); }
    // Files the album holds.
    int albumFiles() const {
        if (!fs::is_directory(album)) return 0;
        return int(std::distance(fs::directory_iterator(album), fs::directory_iterator{}));
    }
    fs::path photoFile() const { return writable / "P4Photo.png"; }

    engine::RefPtr<ChoosePaintLevel> chooser;
    engine::RefPtr<Phase4_Drawing> canvas;
    fs::path folder, writable, album;
};

}  // namespace painting_test
