// The platform layer: SDL events turned into touches, the back key, typing and going to the
// background; the headless backends; the host bridge's album copies and the data folder.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <thread>

#include "engine/core/layer.h"
#include "engine/core/sprite.h"
#include "engine/platform/host_bridge.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/async_image_writer.h"
#include "engine/ui/text_field.h"
#include "tests/render/gl_test_support.h"
#include "tests/render/picture_test_util.h"

using namespace engine;
using namespace engine::platform;

namespace {

// A running scene whose listeners write down what they hear.
class InputTest : public ::testing::Test {
protected:
    // One entry is stored per touch, not per event, so a single cancel event that carries two
    // touches adds two entries. Positions are in the 1024 × 768 point space with y growing
    // upwards.
    struct Heard {
        TouchPhase phase;
        int id;
        Vec2 at;
    };
    // The window is 800 × 600 while the scene is 1024 × 768 points, so a position that skipped the
    // scaling or the y flip would show up as a wrong number. The director and the input object are
    // both told the size.
    void SetUp() override {
        Director& d = Director::instance();
        d.reset();
        d.setRenderer(nullptr);
        d.setFrameSize(800, 600);
        scene = Scene::create();
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Builds the callback for one phase. The inner lambda copies phase, because the outer
        // lambda's parameter is gone by the time a touch arrives.
        auto record = [this](TouchPhase phase) {
            return [this, phase](const std::vector<Touch*>& list, Event*) {
                for (Touch* t : list) heard.push_back({phase, t->id, t->location});
            };
        };
        touches->onTouchesBegan = record(TouchPhase::Began);
        touches->onTouchesMoved = record(TouchPhase::Moved);
        touches->onTouchesEnded = record(TouchPhase::Ended);
        touches->onTouchesCancelled = record(TouchPhase::Cancelled);
        d.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        // Inside this function the name keys means the listener, so the vector that collects the
        // codes has to be reached through this.
        keys->onKeyReleased = [this](int code, Event*) { this->keys.push_back(code); };
        d.getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, scene);
        d.runWithScene(scene);
        input.setWindowSize(800, 600);
        // The first hook runs on going to the background and the second on coming back. They only
        // count, so a test can tell one call from two.
        input.setHooks({[this] { ++backgrounds; }, [this] { ++foregrounds; }});
    }
    // The director is shared by the whole process, so the 800 × 600 frame size must not leak into
    // later tests.
    void TearDown() override {
        Director::instance().reset();
        Director::instance().setFrameSize(1024, 768);
    }
    // A frame is stepped after the event, so what the listeners heard can be checked as soon as
    // this returns. The result of handle() is dropped here; the quit check calls handle() directly
    // to see it.
    void send(const SDL_Event& e) {
        input.handle(e);
        Director::instance().stepFrame();
    }
    // SDL_Event is a union, so the position goes into the member that matches the type: motion for
    // moves, button for presses and releases. For a move the button argument is ignored.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1 with y growing downwards,
    // not as pixels like the mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    Scene* scene = nullptr;
    SdlInput input;
    std::vector<Heard> heard;
    std::vector<int> keys;
    int backgrounds = 0, foregrounds = 0;
};

// Pixels are scaled by 1024 / 800 = 1.28 and y is flipped. Pixel (500, 150) gives x = 640 and y =
// 768 - 192 = 576, and the top right corner (800, 0) gives (1024, 768).
TEST_F(InputTest, TheLeftMouseButtonIsTouchZeroInPoints) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 400, 300));
    send(mouse(SDL_MOUSEMOTION, 500, 150));
    send(mouse(SDL_MOUSEBUTTONUP, 800, 0));
    // Not touches: motion without the button, other buttons, mouse events made from touches.
    send(mouse(SDL_MOUSEMOTION, 10, 10));
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
    // SDL can make mouse events out of touches and marks them with this id. Counting them would
    // report one finger twice, once as a finger and once as the mouse.
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    // An ASSERT rather than an EXPECT, since the lines below index into the list and must not run
    // on a shorter one.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].phase, TouchPhase::Began);
    EXPECT_EQ(heard[0].id, 0);
    EXPECT_EQ(heard[0].at, (Vec2{512, 384}));
    EXPECT_EQ(heard[1].phase, TouchPhase::Moved);
    EXPECT_EQ(heard[1].at, (Vec2{640, 576}));
    EXPECT_EQ(heard[2].phase, TouchPhase::Ended);
    EXPECT_EQ(heard[2].at, (Vec2{1024, 768}));
}

// Fractions scale straight to points: (0.75, 0.25) gives x = 768 and y = 768 - 192 = 576. The
// second finger lifts first, which shows that touches are matched by finger and not by order of
// arrival.
TEST_F(InputTest, FingersAreTouchesOfTheirOwn) {
    send(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    send(finger(SDL_FINGERDOWN, 91, 0.75f, 0.25f));
    send(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    send(finger(SDL_FINGERUP, 91, 0.75f, 0.25f));
    send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    send(finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f));  // already up: ignored
    ASSERT_EQ(heard.size(), 5u);
    // The SDL ids 77 and 91 are not expected back as they are. What counts is that a finger keeps
    // one id from press to lift, that two fingers differ, and that neither takes 0, which is the
    // mouse's.
    EXPECT_EQ(heard[0].id, heard[2].id);
    EXPECT_NE(heard[0].id, heard[1].id);
    EXPECT_NE(heard[0].id, 0);
    EXPECT_EQ(heard[0].at, (Vec2{256, 384}));
    EXPECT_EQ(heard[1].at, (Vec2{768, 576}));
    EXPECT_EQ(heard[2].phase, TouchPhase::Moved);
    EXPECT_EQ(heard[3].phase, TouchPhase::Ended);
    EXPECT_EQ(heard[3].id, heard[1].id);
}

TEST_F(InputTest, EscapeAndroidBackAndBackspaceAreTheBackKeyOnRelease) {
    // The count is taken before the press, so the check holds in every round although the list
    // keeps growing.
    for (SDL_Keycode sym : {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE}) {
        const size_t before = keys.size();
        send(key(SDL_KEYDOWN, sym));
        EXPECT_EQ(keys.size(), before) << "on press";
        send(key(SDL_KEYUP, sym));
    }
    send(key(SDL_KEYUP, SDLK_a));
    send(key(SDL_KEYUP, SDLK_RETURN));
    // Three codes from three releases: the letter and Return added nothing.
    EXPECT_EQ(keys, (std::vector<int>{kKeyBack, kKeyBack, kKeyBack}));
}

TEST_F(InputTest, WhileTypingTextGoesToTheFieldAndBackspaceDeletes) {
    TextField* field = TextField::create("name", "", 20);
    ASSERT_NE(field, nullptr);
    scene->addChild(field);
    ASSERT_TRUE(field->attachWithIME());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The last letter takes two bytes in UTF-8, so the deletion below must remove a whole
    // character. Dropping one byte would leave a broken string instead of "Ab".
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Abé");
    send(text);
    EXPECT_EQ(field->getString(), "Abé");
    send(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    send(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(field->getString(), "Ab");
    // The Backspace release above belongs to the typing as well. If it came through as the back
    // key, correcting a letter could also leave the screen.
    EXPECT_TRUE(keys.empty());
    // Return ends the typing on the press, with no release needed.
    send(key(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_FALSE(field->isTyping());
    // The keyboard is closed: Backspace is the back key again.
    send(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    send(key(SDL_KEYUP, SDLK_BACKSPACE));
    EXPECT_EQ(keys, (std::vector<int>{kKeyBack}));
    EXPECT_EQ(field->getString(), "Ab");
}

// One minimise can bring both window events, in either direction, so the hooks must follow the
// change of state and not the number of events.
TEST_F(InputTest, MinimiseOrFocusLossGoesToTheBackgroundOnce) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(backgrounds, 1);
    EXPECT_TRUE(input.inBackground());
    // The touch that was down is cancelled, so no drag is left hanging.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].phase, TouchPhase::Cancelled);
    send(window(SDL_WINDOWEVENT_RESTORED));
    send(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(foregrounds, 1);
    EXPECT_FALSE(input.inBackground());
    // SDL_QUIT is told through the return value: false means the loop should stop.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(quit));
}

TEST_F(InputTest, TouchesCancelledByTheBackgroundEndWhereTheyWereLastSeen) {
    // The game treats a cancel like a lift: a dragged object must not land anywhere else.
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    send(mouse(SDL_MOUSEMOTION, 400, 300));
    // A second touch of another kind is held too, so the cancel has to cover the mouse and the
    // finger, each at its own place.
    send(finger(SDL_FINGERDOWN, 7, 0.75f, 0.5f));
    send(window(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(heard.size(), 5u);
    // Entries 0 to 2 are press, move and finger press; 3 and 4 are the cancels. They are looked up
    // by id because the order of the two cancels is not part of the rule.
    std::map<int, Vec2> cancelledAt;
    for (size_t i = 3; i < 5; ++i) {
        EXPECT_EQ(heard[i].phase, TouchPhase::Cancelled);
        cancelledAt[heard[i].id] = heard[i].at;
    }
    // This is the place of the last move, pixel (400, 300). The place of the press would have been
    // (128, 640).
    EXPECT_EQ(cancelledAt[0], (Vec2{512, 384}));
    EXPECT_EQ(cancelledAt[heard[2].id], (Vec2{768, 384}));
}

TEST_F(InputTest, ResizingChangesHowPixelsMapToPoints) {
    // For this event SDL puts the new width in data1 and the new height in data2.
    SDL_Event e = window(SDL_WINDOWEVENT_SIZE_CHANGED);
    e.window.data1 = 2048;
    e.window.data2 = 768;
    send(e);
    send(mouse(SDL_MOUSEBUTTONDOWN, 1024, 384));
    ASSERT_EQ(heard.size(), 1u);
    // With the new size, x = 1024 / 2048 × 1024 = 512 and y = 768 - 384 = 384. The old 800 × 600
    // size would have given about (1311, 276).
    EXPECT_EQ(heard[0].at, (Vec2{512, 384}));
}

// --- headless backends ---

// A node that fills the whole window red.
class RedFill : public Node {
public:
    // The rectangle is in points and the transform is ignored, so it covers the window whatever
    // its pixel size. One fill is expected to cost one draw call, which the test counts.
    void draw(Renderer& renderer, const Affine&, float) override {
        fillRect(renderer, {0, 0, 1024, 768}, {1, 0, 0, 1});
    }
};

// A fresh director and a 64 × 48 headless window on `backend`.
bool openSmallHeadless(Frontend& f, FrontendOptions::HeadlessBackend backend, std::string& error) {
    // The reset comes first, so no scene or pause from an earlier run reaches the new window. The
    // size 64 × 48 keeps the 4:3 shape of the 1024 × 768 points: 16 points to a pixel both ways.
    Director::instance().reset();
    FrontendOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 48;
    options.headlessBackend = backend;
    return f.open(options, error);
}

TEST(HeadlessBackends, EachGivesAGles3ContextThatDraws) {
    using Backend = FrontendOptions::HeadlessBackend;
    // Each makes its own context current; GlTest makes the shared window's current again.
    for (Backend backend : {Backend::SdlOffscreen, Backend::EglSurfaceless}) {
        Frontend f;
        std::string error;
        if (!openSmallHeadless(f, backend, error)) {
            // A failure is recorded and the loop goes on, so one missing backend does not hide the
            // result of the other. An ASSERT would leave the whole test.
            ADD_FAILURE() << "backend " << int(backend) << ": " << error;
            continue;
        }
        SCOPED_TRACE(f.backend());
        EXPECT_EQ(f.backend(), backend == Backend::SdlOffscreen ? "sdl-offscreen" : "egl-surfaceless");
        Director::instance().runWithScene(Scene::create());
        ASSERT_TRUE(f.drawFrame());
        const Image frame = f.readPixels();
        EXPECT_EQ(frame.width, 64);
        EXPECT_EQ(frame.height, 48);
        // A scene with no children shows the clear colour, opaque black. This also proves that the
        // red read later comes from the node.
        EXPECT_EQ(gl_test::at(frame, 10, 10), (gl_test::Rgba{0, 0, 0, 255}));
        // Presented frames stay readable and tell what their drawing cost.
        Director::instance().getRunningScene()->addChild(Node::make<RedFill>());
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(f.drawFrame());
            f.present();
            EXPECT_EQ(f.lastFrameCost().drawCalls, 1u);
            EXPECT_GT(f.lastFrameCost().drawMs, 0.0);
        }
        // Read after present(), which is the harder case: in general a buffer swap may leave the
        // back buffer undefined.
        EXPECT_EQ(gl_test::at(f.readPixels(), 10, 10), (gl_test::Rgba{255, 0, 0, 255}));
        // While paused drawFrame() reports that it drew nothing, and the cost must drop to zero
        // instead of keeping the 1 of the frame before.
        Director::instance().pause();
        EXPECT_FALSE(f.drawFrame());
        EXPECT_EQ(f.lastFrameCost().drawCalls, 0u) << "a frame that drew nothing costs nothing";
        // The director lets go of its scene while the context that drew it is still open.
        Director::instance().reset();
        f.close();
    }
}


TEST(HeadlessBackends, PicturesThatEnterTheCacheGoUpAheadOfTheirFirstDraw) {
    Frontend f;
    std::string error;
    ASSERT_TRUE(openSmallHeadless(f, FrontendOptions::HeadlessBackend::Auto, error)) << error;
    picture_test::TempFolder folder;
    // Only big.png is 300 pixels wide; the other two are 20 × 20. The sizes are chosen so that one
    // picture gets its own texture and the others fit in an atlas.
    for (const char* name : {"big.png", "small.png", "later.png"})
        picture_test::writeBytes(folder / name, picture_test::encodeOrFail(picture_test::solidImage(
                                                    name[0] == 'b' ? 300 : 20, 20, 200, 10, 10)));
    PictureCache& cache = PictureCache::instance();
    // The cache is shared by the process. It starts empty so that the upload counts below come
    // from these files.
    cache.emptyAll();
    Scene* scene = Scene::create();
    for (const char* name : {"big.png", "small.png"}) scene->addChild(Sprite::create(folder / name));
    Director::instance().runWithScene(scene);

    // Called once the scene is running but before any frame is drawn. The upload count taken right
    // after it is the baseline for the checks that follow.
    f.prepareFirstFrame();
    const uint64_t uploads = f.renderer().textures().uploads();
    EXPECT_GE(uploads, 2u) << "a texture of its own and an atlas slot";
    EXPECT_EQ(Director::instance().getFrameCount(), 0u) << "no game time passes";
    // On the GPU, a picture read from a file keeps no CPU copy, and reads its file when asked.
    Picture* big = cache.find(folder / "big.png");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->pixelsReleased());
    // Asking for the image reads the file again, so the folder must still exist here. The red
    // value 200 is the one written above.
    ASSERT_TRUE(big->image().valid());
    EXPECT_EQ(big->image().at(10, 10)[0], 200);
    ASSERT_TRUE(f.drawFrame());
    EXPECT_EQ(f.renderer().textures().uploads(), uploads) << "the first frame uploads nothing";
    // A picture loaded while a scene plays goes up in the next frame, before anything draws it.
    RefPtr<Picture> later = cache.load(folder / "later.png");
    ASSERT_TRUE(f.drawFrame());
    // No sprite uses this picture, so the one extra upload can only come from its entering the
    // cache.
    EXPECT_EQ(f.renderer().textures().uploads(), uploads + 1);
    Director::instance().reset();
    cache.emptyAll();
    f.close();
}

// --- the desktop loop ---

// Launches into a scene that ends the game after 0.1 s of game time.
class ShortGame : public Application {
public:
    int launches = 0;
    // The end is scheduled in game time, so the loop has to step frames to reach it; a loop that
    // did not advance the scheduler would never return.
    bool applicationDidFinishLaunching() override {
        ++launches;
        Scene* scene = Scene::create();
        scene->scheduleOnce([](float) { Director::instance().end(); }, 0.1f, "end");
        Director::instance().runWithScene(scene);
        return true;
    }
    void initGLContextAttrs() override { Application::setContextAttributes({8, 8, 8, 8, 24, 8, 0}); }
};

TEST(DesktopLoop, RunsFramesUntilTheGameEnds) {
    // No display here: the desktop window opens on SDL's offscreen driver, as a user could ask
    // for with SDL_VIDEODRIVER.
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because setenv may invalidate the pointer that getenv returned. Later that
    // pointer is only compared with null.
    const std::string saved = old ? old : "";
    // Must be set before runDesktop(), since SDL picks its video driver when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    gl_test::TempFolder folder;
    paths::setWritableFolder(folder.path());
    Director::instance().reset();
    ShortGame game;
    FrontendOptions options;
    options.width = 320;
    options.height = 240;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(runDesktop(game, options), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(game.launches, 1);
    // Six frames of 1/60 s, paced by the frame timer rather than run flat out.
    EXPECT_GE(seconds, 0.08);
    // A desktop run leaves the writer in its asynchronous mode. The writer is shared, so the next
    // line turns deterministic saves back on for later tests.
    EXPECT_FALSE(AsyncImageWriter::instance().deterministic());
    AsyncImageWriter::instance().setDeterministic(true);
    paths::setWritableFolder("");
    // An unset variable and an empty one are not the same, so the old state is restored by the
    // branch that fits.
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
}

// --- host bridge ---

class HostBridge : public ::testing::Test {
protected:
    // The Pictures subfolder is not created here, so the first copy has to make it. The clock
    // stands still, so copies within a test get the same time stamp and must be told apart by a
    // number.
    void SetUp() override {
        host::setPicturesFolder(album.path() + "/Pictures");
        host::setAlbumClock([] { return std::time_t(1700000000); });
        std::ofstream(source / "P4Photo.png", std::ios::binary) << "picture bytes";
    }
    // These settings belong to the process and not to the fixture, so they are taken back even
    // where a test did not change them.
    void TearDown() override {
        host::setPicturesFolder("");
        host::setAlbumClock(nullptr);
        host::setUserDataFolder("");
    }
    gl_test::TempFolder album, source;
};

TEST_F(HostBridge, CopiesIntoThePicturesFolderUnderNewTimeStampedNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        std::string saved;
        ASSERT_TRUE(host::saveImageToAlbum(source / "P4Photo.png", &saved));
        names.push_back(std::filesystem::path(saved).filename().string());
        std::ifstream in(saved, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "picture bytes");
    }
    const std::regex pattern(R"(Tandelo-\d{8}-\d{6}(-\d+)?\.png)");
    for (const auto& n : names) EXPECT_TRUE(std::regex_match(n, pattern)) << n;
    EXPECT_NE(names[0], names[1]);
    EXPECT_NE(names[1], names[2]);
    // The first copy has no number and the second gets -2. Cutting four characters removes ".png"
    // so that the number goes before the extension.
    EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 4) + "-2.png");
    // Only the three copies: no temporary file is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(album.path() + "/Pictures"), {}), 3);
}

TEST_F(HostBridge, NeverOverwritesAFileAlreadyThere) {
    std::string first;
    ASSERT_TRUE(host::saveImageToAlbum(source / "P4Photo.png", &first));
    // Someone else's file under the next name stays as it is.
    const std::string next = first.substr(0, first.size() - 4) + "-2.png";
    std::ofstream(next) << "theirs";
    std::string second;
    ASSERT_TRUE(host::saveImageToAlbum(source / "P4Photo.png", &second));
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-3.png");
    std::ifstream in(next);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
}

TEST_F(HostBridge, AMissingFileIsReportedAsAFailure) {
    // The failure is expected, so the log is silenced to keep the test output readable.
    log::setQuiet(true);
    EXPECT_FALSE(host::saveImageToAlbum(source / "nothing.png"));
    log::setQuiet(false);
    // Either no folder or an empty one is fine. The existence check comes first because is_empty
    // throws on a path that is not there.
    EXPECT_FALSE(std::filesystem::exists(album.path() + "/Pictures") &&
                 !std::filesystem::is_empty(album.path() + "/Pictures"));
}

// The user's own pictures folder is used only when it is there: a machine without one says so,
// and no folder is made for it; a folder that is a file, or cannot be made, fails the same way.
TEST_F(HostBridge, WithoutAPicturesFolderTheCopyFailsAndNothingIsMade) {
    // Holds a copy of one variable, since the string behind getenv may not survive setenv. The had
    // flag tells unset from set but empty.
    struct Env {
        const char* name;
        std::string saved;
        bool had;
    };
    std::vector<Env> env;
    for (const char* name : {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"}) {
        const char* v = std::getenv(name);
        env.push_back({name, v ? v : "", v != nullptr});
    }
    // HOME points at the temporary folder and both XDG variables are removed, so the lookup cannot
    // reach the real user's pictures.
    setenv("HOME", album.path().c_str(), 1);
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    host::setPicturesFolder("");
    log::setQuiet(true);
    EXPECT_EQ(host::picturesFolder(), album / "Pictures");
    EXPECT_FALSE(host::saveImageToAlbum(source / "P4Photo.png"));
    EXPECT_FALSE(std::filesystem::exists(album / "Pictures"));
    // The same call succeeds once the folder exists, which shows that the missing folder was the
    // reason for the failure.
    std::filesystem::create_directory(album / "Pictures");
    EXPECT_TRUE(host::saveImageToAlbum(source / "P4Photo.png"));

    std::ofstream(album / "plain-file") << "x";
    // The first path is a file itself; the second cannot be created because its parent is a file.
    for (const std::string& folder : {album / "plain-file", album / "plain-file/album"}) {
        host::setPicturesFolder(folder);
        EXPECT_FALSE(host::saveImageToAlbum(source / "P4Photo.png")) << folder;
    }
    log::setQuiet(false);
    // The checks above are EXPECTs, so a failed one still lets the test get here and put the
    // environment back.
    for (const Env& e : env) {
        if (e.had) setenv(e.name, e.saved.c_str(), 1);
        else unsetenv(e.name);
    }
}

// The copy the game asks for runs off the game thread and reports back on it; headless runs
// (deterministic saves) report at the start of the next frame.
TEST_F(HostBridge, TheAsyncCopyReportsOnTheGameThread) {
    Director::instance().reset();
    Director::instance().runWithScene(Scene::create());
    for (bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic);
        AsyncImageWriter::instance().setDeterministic(deterministic);
        std::vector<std::pair<bool, std::string>> results;
        // The test's own thread plays the game thread: it steps the frames, so the reports must
        // arrive on it.
        const std::thread::id game = std::this_thread::get_id();
        auto record = [&](bool ok, const std::string& as) {
            EXPECT_EQ(std::this_thread::get_id(), game);
            results.push_back({ok, as});
        };
        log::setQuiet(true);
        host::saveImageToAlbumAsync(source / "P4Photo.png", record);
        host::saveImageToAlbumAsync(source / "missing.png", record);
        if (deterministic) {
            // Even in deterministic mode nothing is reported from inside the call. A single frame
            // then has to deliver both results.
            EXPECT_TRUE(results.empty());
            Director::instance().stepFrame();
            EXPECT_EQ(results.size(), 2u);
        }
        // In the other mode the copy takes real time, so frames are stepped until both reports are
        // in, for about one second at most (500 × 2 ms). After a deterministic round the loop has
        // nothing to wait for.
        for (int i = 0; i < 500 && results.size() < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            Director::instance().stepFrame();
        }
        log::setQuiet(false);
        ASSERT_EQ(results.size(), 2u);
        // Reports come in the order of the requests: the good copy first, with the path it was
        // saved under, then the missing file with an empty name.
        EXPECT_TRUE(results[0].first);
        EXPECT_TRUE(std::filesystem::exists(results[0].second));
        EXPECT_FALSE(results[1].first);
        EXPECT_EQ(results[1].second, "");
    }
    AsyncImageWriter::instance().setDeterministic(true);
    Director::instance().reset();
}

TEST_F(HostBridge, TheDataFolderFollowsXdgAndIsCreatedOnFirstUse) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (album / "data").c_str(), 1);
    // The game's own folder name is added below XDG_DATA_HOME. Neither level exists beforehand, so
    // asking for the path creates both.
    EXPECT_EQ(host::userDataFolder(), album / "data/tandelo");
    EXPECT_TRUE(std::filesystem::is_directory(album / "data/tandelo"));
    // A folder set by hand wins over the XDG variable, which is still set at this point.
    host::setUserDataFolder(album / "chosen");
    EXPECT_EQ(host::userDataFolder(), album / "chosen");
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

}  // namespace
