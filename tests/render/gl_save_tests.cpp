// Saving render targets as PNG: round trip, completion on the game thread in the next frame,
// refused names, and failed writes that leave the previous file whole.
#include <signal.h>
#include <sys/resource.h>

#include <thread>

#include "engine/core/sprite.h"
#include "engine/render/async_image_writer.h"
#include "engine/render/render_target.h"
#include "tests/render/gl_test_support.h"

using namespace engine;
using gl_test::at;
using gl_test::picture;
using gl_test::Rgba;
using gl_test::solid;

namespace {

// Saves a small render target to PNG in a temporary writable folder and checks both the callback
// and what is then on disk. The fixture starts a scene so that frames can be stepped, and
// recordInto turns the callback into a Completion that the test inspects. Requesting a save is
// only half of it: the completion arrives while frames are stepped, so a test calls stepUntil or
// stepFrame before looking. The image writer, the writable folder, the log's quiet flag and the
// file size limit belong to the whole process, so whatever a test changes has to be put back.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Completion {
    int calls = 0;
    bool ok = false;
    std::string path;
    uint64_t frame = 0;
    std::thread::id thread;
    bool fileThere = false;
};

// The callback holds a reference to the Completion, which must therefore outlive the save. Frame
// and thread are sampled inside the callback, so they tell when and where it ran, not when the
// test looked.
RenderTarget::SaveCallback recordInto(Completion& c) {
    return [&c](bool ok, const std::string& path) {
        ++c.calls;
        c.ok = ok;
        c.path = path;
        c.frame = Director::instance().getFrameCount();
        c.thread = std::this_thread::get_id();
        // Checked at the moment of the call: a file that only appears later leaves this false.
        c.fileThere = std::filesystem::exists(path);
    };
}

class GlSave : public gl_test::GlTest {
protected:
    void SetUp() override {
        // The base resets the director, so the scene has to be started after it.
        GlTest::SetUp();
        paths::setWritableFolder(folder.path());
        scene = Scene::create();
        Director::instance().runWithScene(scene);
    }
    void TearDown() override {
        // Fixture members are destroyed after TearDown, so waiting here lets pending writes finish
        // while the temporary folder still exists.
        AsyncImageWriter::instance().waitIdle();
        // One test turns determinism off; the writer is shared, so the mode would otherwise carry
        // over into the next test.
        AsyncImageWriter::instance().setDeterministic(true);
        GlTest::TearDown();
        paths::setWritableFolder("");
    }
    // A 16 × 8 target: opaque red and green, half-transparent blue, transparent. Held, since
    // frames drain the autorelease pool.
    RefPtr<RenderTarget> patterned() {
        RenderTarget* rt = RenderTarget::create(16, 8);
        const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 0}};
        for (int i = 0; i < 4; ++i) {
            // solid() premultiplies: blue 255 at alpha 128 becomes (255 * 128 + 127) / 255 = 128,
            // and transparent white becomes all zeros.
            pictures.push_back(picture(solid(1, 1, uint8_t(colours[i].r), uint8_t(colours[i].g),
                                             uint8_t(colours[i].b), uint8_t(colours[i].a)),
                                       "c" + std::to_string(i)));
            Sprite* s = Sprite::createWithPicture(pictures.back().get());
            // With the anchor in the corner, each 1 × 1 picture scaled to 4 × 8 fills one strip:
            // strip i covers columns 4i to 4i + 3.
            s->setAnchorPoint({0, 0});
            s->setScale(4, 8);
            s->setPosition(float(4 * i), 0);
            rt->visitNode(s);
        }
        return rt;
    }
    // Gives up silently after maxFrames, so the caller must still check c.calls.
    void stepUntil(const Completion& c, int maxFrames) {
        for (int i = 0; i < maxFrames && c.calls == 0; ++i) {
            Director::instance().stepFrame();
            // Without determinism the write takes real time, and frames stepped back to back could
            // use up maxFrames before it ends.
            if (c.calls == 0 && !AsyncImageWriter::instance().deterministic())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    gl_test::TempFolder folder;
    Scene* scene = nullptr;
    std::vector<RefPtr<Picture>> pictures;
};

TEST_F(GlSave, RoundTripGivesBackTheSamePixels) {
    REQUIRE_GL();
    RefPtr<RenderTarget> rt = patterned();
    // Read back before saving, so the file is compared with what the target really holds, GPU
    // rounding included.
    const Image shown = rt->readPixels();
    Completion done;
    ASSERT_TRUE(rt->saveToFile("round.png", recordInto(done)));
    stepUntil(done, 3);
    ASSERT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.path, folder / "round.png");

    Image loaded;
    std::string error;
    ASSERT_TRUE(png::decodeFile(done.path, loaded, error)) << error;
    ASSERT_EQ(loaded.width, 16);
    ASSERT_EQ(loaded.height, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_TRUE(gl_test::near(at(loaded, x, y), at(shown, x, y))) << x << "," << y;
    // Column 9 lies in the blue strip (8 to 11) and column 13 in the transparent one (12 to 15);
    // both values are premultiplied.
    EXPECT_EQ(at(loaded, 9, 0), (Rgba{0, 0, 128, 128}));
    EXPECT_EQ(at(loaded, 13, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(GlSave, CompletionRunsOnTheGameThreadAtTheStartOfTheNextFrame) {
    REQUIRE_GL();
    RefPtr<RenderTarget> rt = patterned();
    Completion done;
    // Stays 0 if the scheduled callback never runs, which the check for a value above 0 catches.
    uint64_t requestedIn = 0;
    // Requested from a scheduled callback, as game code does.
    scene->scheduleOnce(
        [&](float) {
            // Taken in the same callback as the request, so the test does not depend on which
            // frame the timer fires in.
            requestedIn = Director::instance().getFrameCount();
            rt->saveToFile("timed.png", recordInto(done));
        },
        0.05f, "save");
    // A fixed number of frames, not stepUntil, so that a second completion would show in the count
    // as well.
    for (int i = 0; i < 10; ++i) Director::instance().stepFrame();
    ASSERT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    EXPECT_GT(requestedIn, 0u);
    // A save requested in frame 4 must complete in frame 5, neither within frame 4 nor later.
    EXPECT_EQ(done.frame, requestedIn + 1);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    EXPECT_TRUE(done.fileThere);
}

TEST_F(GlSave, WithoutDeterminismTheCompletionStillComesOnTheGameThread) {
    REQUIRE_GL();
    AsyncImageWriter::instance().setDeterministic(false);
    RefPtr<RenderTarget> rt = patterned();
    Completion done;
    rt->saveToFile("free.png", recordInto(done));
    EXPECT_EQ(done.calls, 0);  // never inside the call itself
    // 400 frames with a 5 ms sleep after each allow at least two seconds for the write.
    stepUntil(done, 400);
    ASSERT_EQ(done.calls, 1);
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
}

TEST_F(GlSave, NamesWithFoldersAreRefused) {
    REQUIRE_GL();
    RefPtr<RenderTarget> rt = patterned();
    log::setQuiet(true);
    for (const char* name : {"../escape.png", "sub/inner.png", "", ".."}) {
        SCOPED_TRACE(name);
        Completion done;
        // A refusal is reported twice over: by the return value and by one callback with ok false,
        // so code that waits only for the callback is not left hanging.
        EXPECT_FALSE(rt->saveToFile(name, recordInto(done)));
        stepUntil(done, 3);
        EXPECT_EQ(done.calls, 1);
        EXPECT_FALSE(done.ok);
    }
    log::setQuiet(false);
    // "../escape.png" would land beside the temporary folder, so the parent is checked too; the
    // emptiness check below covers "sub/inner.png".
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder.path()).parent_path() / "escape.png"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(GlSave, AWriteIntoAnUnreachableFolderFailsAndIsLogged) {
    REQUIRE_GL();
    // The writable folder's path runs through a regular file: nothing can be created there.
    std::ofstream(folder / "blocker") << "not a folder";
    log::setQuiet(true);
    paths::setWritableFolder(folder / "blocker/pictures");
    RefPtr<RenderTarget> rt = patterned();
    Completion done;
    // True only means that the request was accepted; the failed write shows up in the callback.
    EXPECT_TRUE(rt->saveToFile("lost.png", recordInto(done)));
    stepUntil(done, 3);
    log::setQuiet(false);
    ASSERT_EQ(done.calls, 1);
    EXPECT_FALSE(done.ok);
    EXPECT_EQ(done.thread, std::this_thread::get_id());
    bool logged = false;
    // Quiet mode still records problems, so the entry can be looked for after the fact.
    for (const auto& entry : log::problems())
        logged |= entry.level == log::Level::Error && entry.message.find("lost.png") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(GlSave, AFailedWriteLeavesThePreviousFileWhole) {
    REQUIRE_GL();
    RefPtr<RenderTarget> rt = patterned();
    Completion first;
    rt->saveToFile("keep.png", recordInto(first));
    stepUntil(first, 3);
    ASSERT_TRUE(first.ok);
    const std::vector<uint8_t> before = readFile(folder / "keep.png");
    // The old file must be over the 64-byte limit set below, so that a save of this kind cannot
    // fit under it.
    ASSERT_GT(before.size(), 64u);

    // Root ignores permissions, but not a file size limit: every write past 64 bytes fails.
    rt->clear(1, 1, 0, 1);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error instead.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    log::setQuiet(true);
    Completion second;
    rt->saveToFile("keep.png", recordInto(second));
    // The write has to run while the limit is in force, so wait for it before restoring. The limit
    // holds for every regular file the process writes, hence the restore straight afterwards.
    AsyncImageWriter::instance().waitIdle();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    // Waiting finished the write; the callback still needs a frame to be delivered.
    stepUntil(second, 3);
    log::setQuiet(false);

    ASSERT_EQ(second.calls, 1);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(readFile(folder / "keep.png"), before);
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename(), "keep.png");
}

}  // namespace
