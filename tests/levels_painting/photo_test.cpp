// The camera, the framing and the save to the album on a headless GL context: the files written
// (valid PNGs of the window's size), what each picture holds, the album copy and its message,
// failures that say so and lose nothing, and writes that complete after the scene is gone.
#include <fstream>
#include <iterator>

#include "engine/render/render_target.h"
#include "painting_fixture.h"

namespace painting_test {
namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PhotoTest : public PaintingTest {
protected:
    void SetUp() override {
        PaintingTest::SetUp();
        std::string why;
        if (!useRenderer(why)) GTEST_SKIP() << "no GL context: " << why;
        if (!haveContent) GTEST_SKIP() << "needs the generated pictures";
    }
    // A canvas with a red stroke on it, the panel in and the emitter out of the pixels' way.
    void readyWithStroke(int brush = 20, Vec2 from = {300, 300}, Vec2 to = {700, 300}) {
        startCanvas(1, 9);  // "I": the sheet around the letter's bar is bare paper
        until(kPanelIn);
        for (const auto& child : canvas->getChildren())
            if (std::string(child->typeName()) == "Emitter") child->setVisible(false);
        pick(Choosers::Brushes, brush);
        paintStroke(from, to, 6);
    }
    // The PNG as the engine reads it back (premultiplied RGBA, top row first).
    static engine::Image decoded(const fs::path& file) {
        engine::Image image;
        std::string error;
        EXPECT_TRUE(engine::png::decodeFile(file.string(), image, error)) << file << ": " << error;
        return image;
    }
    static std::array<uint8_t, 4> at(const engine::Image& image, Vec2 p) {
        const uint8_t* q = image.at(int(p.x), image.height - 1 - int(p.y));
        return {q[0], q[1], q[2], q[3]};
    }
    using SceneTest::at;
    static bool reddish(std::array<uint8_t, 4> p) { return p[0] > 200 && p[1] < 60 && p[2] < 60 && p[3] == 255; }
    static bool whiteish(std::array<uint8_t, 4> p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }
    // Waits (up to `limit` s) until `done` holds; the seconds it took.
    double waitFor(const std::function<bool()>& done, double limit = 8) {
        const double start = director().getTotalTime();
        while (!done() && director().getTotalTime() - start < limit) frames(1);
        return director().getTotalTime() - start;
    }
    const engine::MessageBoxRecord* lastMessage() const {
        const auto& shown = engine::shownMessageBoxes();
        return shown.empty() ? nullptr : &shown.back();
    }
};

TEST_F(PhotoTest, TheCameraCapturesTheSheetFramesItAndLeaves) {
    readyWithStroke();
    down(at(canvas->tool(3)));
    EXPECT_TRUE(progress().cameraOpen);
    EXPECT_TRUE(progress().photoTaken);
    // The camera's click is cut by the praise's silence straight after it.
    ASSERT_TRUE(lastOf("btn_camera.mp3"));
    EXPECT_FALSE(sound->isPlaying(*lastOf("btn_camera.mp3")));
    // The capture, shown above everything but the back button until the flash: paper, paint,
    // white mat and outline, without the buttons, frame, pencil and panel.
    const engine::Image capture = canvas->cameraTarget()->readPixels();
    EXPECT_TRUE(reddish(at(capture, {350, 300})));
    for (Vec2 p : {Vec2{49, 719}, Vec2{222, 712}, Vec2{971, 161}, Vec2{70, 474}, Vec2{12, 400}})
        EXPECT_TRUE(whiteish(at(capture, p))) << p.x << "," << p.y;
    up(at(canvas->tool(3)));

    // Written at once, whole: a PNG of the window's size that is the capture.
    waitFor([&] { return !progress().cameraPhotoPath.empty(); });
    const double capturedAt = director().getTotalTime();
    ASSERT_EQ(progress().cameraPhotoPath, (writable / "P4Photo.png").string());
    const engine::Image written = decoded(photoFile());
    ASSERT_EQ(written.width, 1024);
    ASSERT_EQ(written.height, 768);
    EXPECT_TRUE(reddish(at(written, {350, 300})));
    EXPECT_TRUE(whiteish(at(written, {49, 719})));

    // Touch downs are ignored while the camera is open; moves still paint.
    tap(at(canvas->tool(1)));
    EXPECT_EQ(progress().mode, 3);
    const size_t dots = canvas->canvas()->lastStroke().size();
    paintStroke({300, 200}, {400, 200}, 3);
    EXPECT_NE(canvas->canvas()->lastStroke().size(), dots);

    // The flash clears the capture at 0.3 s; a second after the write the photo is framed and
    // written over the capture; the frame shows the photo until the layer leaves.
    const std::string captureBytes = bytesOf(photoFile());
    waitFor([&] { return bytesOf(photoFile()) != captureBytes; });
    EXPECT_NEAR(director().getTotalTime() - capturedAt, 1.0, 0.05);
    const engine::Image frameShot = canvas->cameraTarget()->readPixels();
    EXPECT_EQ(at(frameShot, {350, 300})[3], 0) << "the flash cleared the capture";
    EXPECT_FALSE(canvas->cameraTarget()->isVisible());
    const engine::Image framed = decoded(photoFile());
    EXPECT_EQ(framed.width, 1024);
    EXPECT_EQ(framed.height, 768);
    EXPECT_NE(at(framed, {512, 40}), at(written, {512, 40})) << "the frame's border";
    ASSERT_TRUE(canvas->photo());
    waitFor([&] { return canvas->photoFrame()->isVisible(); }, 0.1);
    EXPECT_TRUE(canvas->photoFrame()->isVisible());
    EXPECT_TRUE(canvas->photo()->isVisible());
    EXPECT_NEAR(canvas->photoFrame()->getScaleX(), 0.9f, 1e-5);
    EXPECT_EQ(canvas->photo()->getPosition(), Vec2(513, 414));
    EXPECT_TRUE(progress().cameraOpen);
    const double closedAfter = waitFor([&] { return !progress().cameraOpen; });
    EXPECT_NEAR(closedAfter, 2.8, 0.1);
    EXPECT_EQ(canvas->cameraLayer()->getScaleX(), 0.0f);
    // The camera's pictures are not sent to the album.
    EXPECT_EQ(albumFiles(), 0);
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    tap(at(canvas->tool(1)));
    EXPECT_EQ(progress().mode, 1);
}

// The framing reads "P4Photo.png" again each time: the second framed photo on the screen shows
// the second painting.
TEST_F(PhotoTest, EachFramedPhotoShowsTheCaptureJustWritten) {
    // Where a point of the sheet shows in the framed photo: the photo at (513, 414) and
    // (0.83, 0.89) inside its frame, the frame at 0.9 about the window's centre.
    auto inPhoto = [](Vec2 sheet) {
        const Vec2 centre{512 - 0.9f * 512 + 0.9f * 513, 384 - 0.9f * 384 + 0.9f * 414};
        return Vec2{centre.x + (sheet.x - 512) * 0.9f * 0.83f, centre.y + (sheet.y - 384) * 0.9f * 0.89f};
    };
    // The framed photo on the screen, once its frame is back after the framed write and the
    // camera's flash, which fades over it, is gone (how many frames the write takes varies).
    auto framedOnScreen = [&] {
        waitFor([&] { return canvas->photo() && canvas->photo()->isVisible() && canvas->photo()->getScaleX() > 0; });
        waitFor([&] { return canvas->flash() && !canvas->flash()->isVisible(); });
        frames(2);
    };
    readyWithStroke(20);
    useTool(3);
    framedOnScreen();
    EXPECT_TRUE(reddish(pixelAt(inPhoto({350, 300}))));
    EXPECT_TRUE(whiteish(pixelAt(inPhoto({350, 450}))));
    waitFor([&] { return !progress().cameraOpen; });

    seconds(0.5f);
    useTool(5);  // clear, then a blue stroke lower down
    seconds(0.8f);
    useTool(1);
    seconds(0.8f);
    pick(Choosers::Brushes, 18);
    paintStroke({300, 450}, {700, 450}, 6);
    useTool(3);
    framedOnScreen();
    EXPECT_TRUE(whiteish(pixelAt(inPhoto({350, 300})))) << "cleared";
    const auto blue = pixelAt(inPhoto({350, 450}));
    EXPECT_TRUE(blue[2] > 200 && blue[0] < 60) << int(blue[0]) << "," << int(blue[1]) << "," << int(blue[2]);
}

TEST_F(PhotoTest, TheSaveCopiesTheSheetWithItsButtonsIntoTheAlbumAndSaysSo) {
    readyWithStroke();
    const Vec2 backAt = at(canvas->backButton());
    const auto backColour = pixelAt(backAt);
    useTool(4);
    EXPECT_TRUE(progress().saved);
    waitFor([&] { return lastMessage() != nullptr; });
    ASSERT_TRUE(lastMessage());
    EXPECT_EQ(lastMessage()->title, "Image Save Successfully!!");
    EXPECT_EQ(lastMessage()->text, "Photo Save");
    ASSERT_EQ(albumFiles(), 1);
    const fs::path copy = fs::directory_iterator(album)->path();
    EXPECT_TRUE(bytesOf(copy) == bytesOf(photoFile()));
    // This picture keeps the back button, the frame and the pencil, but not the tools or panel.
    const engine::Image saved = decoded(photoFile());
    ASSERT_EQ(saved.width, 1024);
    ASSERT_EQ(saved.height, 768);
    EXPECT_TRUE(reddish(at(saved, {350, 300})));
    const auto back = at(saved, backAt);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[size_t(c)], backColour[size_t(c)], 3);
    EXPECT_FALSE(whiteish(at(saved, {971, 161}))) << "the pencil";
    EXPECT_FALSE(whiteish(at(saved, {4, 384}))) << "the frame";
    for (Vec2 p : {Vec2{222, 712}, Vec2{858, 712}, Vec2{70, 474}}) EXPECT_TRUE(whiteish(at(saved, p))) << p.x << "," << p.y;
}

// An album or writable folder that cannot take the picture gives the failure message; the
// album keeps what it had and the last good "P4Photo.png" stays whole.
TEST_F(PhotoTest, AFailedSaveSaysSoAndLosesNothing) {
    enum class Broken { Album, Writable };
    for (Broken broken : {Broken::Album, Broken::Writable}) {
        SCOPED_TRACE(broken == Broken::Album ? "album" : "writable folder");
        TearDown();
        SetUp();
        readyWithStroke();
        useTool(4);
        waitFor([&] { return lastMessage() != nullptr; });
        ASSERT_EQ(albumFiles(), 1);
        const std::string good = bytesOf(photoFile());
        const fs::path copy = fs::directory_iterator(album)->path();
        engine::clearShownMessageBoxes();

        std::ofstream(folder / "a-file") << "not a folder";
        if (broken == Broken::Album) engine::platform::host::setPicturesFolder((folder / "a-file").string());
        else engine::paths::setWritableFolder((folder / "a-file/writable").string());
        useTool(2);  // a new tint: the new picture differs from the last one
        seconds(0.8f);
        pick(Choosers::Tubes, 3);
        seconds(2.5f);
        useTool(4);
        waitFor([&] { return lastMessage() != nullptr; });
        ASSERT_TRUE(lastMessage());
        EXPECT_EQ(lastMessage()->title, Phase4_Drawing::kNotSavedTitle);
        EXPECT_EQ(lastMessage()->text, Phase4_Drawing::kNotSavedText);
        EXPECT_EQ(engine::shownMessageBoxes().size(), 1u);
        engine::platform::host::setPicturesFolder(album.string());
        EXPECT_EQ(albumFiles(), 1);
        EXPECT_TRUE(bytesOf(copy) == good);
        if (broken == Broken::Writable) {
            EXPECT_TRUE(bytesOf(photoFile()) == good);
        } else {
            EXPECT_FALSE(bytesOf(photoFile()) == good) << "written whole; only the album could not take it";
            EXPECT_EQ(decoded(photoFile()).width, 1024);
        }
        EXPECT_FALSE(problems().empty()) << "the failure is logged";
    }
}

// The back key during the camera view leaves at once; the back button right after a save
// leaves before its write completes, which then calls nothing.
TEST_F(PhotoTest, LeavingWithWritesPendingIsHarmless) {
    standIn("ChoosePaintLevel");
    readyWithStroke();
    useTool(3);
    ASSERT_TRUE(progress().cameraOpen);
    key(engine::kKeyBack);
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    seconds(4);
    EXPECT_TRUE(fs::exists(photoFile())) << "the camera files may still be written";

    TearDown();
    SetUp();
    standIn("ChoosePaintLevel");
    readyWithStroke();
    // The save and the back button in one frame: the scene is gone at its end.
    director().touchDown(0, at(canvas->tool(4)));
    director().touchUp(0, at(canvas->tool(4)));
    director().touchDown(0, at(canvas->backButton()));
    director().touchUp(0, at(canvas->backButton()));
    frames(1);
    EXPECT_EQ(runningScene(), "ChoosePaintLevel");
    canvas = {};
    seconds(2);
    EXPECT_TRUE(fs::exists(photoFile()));
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    EXPECT_EQ(albumFiles(), 0);
}

}  // namespace
}  // namespace painting_test
