#pragma once
// The window the game draws into, on the desktop and headless, with one GL renderer for both.
//
// Desktop: an SDL2 window with a GLES 3 context, resizable; the 1024 × 768 design area is
// stretched over the whole window at any size. Headless: SDL2's "offscreen" video driver
// (Mesa llvmpipe, no display needed), or when that gives no context, an EGL pbuffer on Mesa's
// surfaceless platform. Headless runs also make picture saves deterministic.
//
// Full screen keeps the exact-fit picture: the design area is stretched over the whole screen.
// F11 switches it on and off. A kiosk starts full screen and keeps the child inside: the
// window's close button is ignored, the keyboard is grabbed (as far as the desktop allows),
// the back key that would end the game is dropped, and a grown-up leaves through the
// KioskGate (Escape held for three seconds).
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/egl_surfaceless.h"
#include "engine/platform/kiosk_gate.h"
#include "engine/platform/sdl_input.h"
#include "engine/render/gl_renderer.h"

struct SDL_Window;

namespace engine::platform {

struct FrontendOptions {
    bool headless = false;
    int width = 1024, height = 768;  // window size in pixels
    std::string title = "Tandelo";
    Application::ContextAttributes context = Application::contextAttributes();
    bool resizable = true;
    bool vsync = true;  // desktop only
    bool fullscreen = false;
    bool kiosk = false;  // implies fullscreen
    // In a kiosk the back key is dropped while this says it would end the game. Empty: never.
    std::function<bool()> backKeyEndsGame;
    enum class HeadlessBackend { Auto, SdlOffscreen, EglSurfaceless };
    HeadlessBackend headlessBackend = HeadlessBackend::Auto;
    GlRenderer::Options renderer;
};

// What the drawing side of the last frame cost, for frame figures.
struct FrameCost {
    // Wall-clock ms of beginning the frame, drawing the scene, sending the batches and
    // present(); the rest of the frame (input, actions, callbacks, scene changes) is update.
    double drawMs = 0;
    uint64_t drawCalls = 0;
    uint64_t textureBinds = 0;
};

class Frontend {
public:
    Frontend();
    ~Frontend();
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // Opens the window and its context, makes the renderer and gives it to the director
    // (with the window size as frame size). False with `error` set when no context can be made.
    bool open(const FrontendOptions& options, std::string& error);
    void close();
    bool isOpen() const { return renderer_ != nullptr; }
    // Makes this window the one in use when a process has several: its context current, its
    // renderer and size the director's.
    void activate();
    bool headless() const { return options_.headless; }
    // "sdl-<driver>" or "egl-surfaceless".
    const std::string& backend() const { return backend_; }

    // Going to the background and back call these; by default the running application's
    // applicationDidEnterBackground / applicationWillEnterForeground.
    void setLifecycleHooks(LifecycleHooks hooks);
    // Reads the window's events and feeds touches, keys and text to the game. False once the
    // window was asked to close.
    bool pumpEvents();
    // One window event, as pumpEvents hands it on (F11, the close button, then SdlInput).
    // False once the window was asked to close.
    bool handleEvent(const SDL_Event& event);
    // A key of the keyboard by SDL's name for it ("Escape", "F11", "Backspace", "Return";
    // any case) pressed or released, as if typed into the window. False for an unknown name.
    bool sendKey(const std::string& keyName, bool down);
    SdlInput& input() { return input_; }

    struct WindowState {
        bool fullscreen = false;
        bool kiosk = false;
        Size size;  // window units
    };
    WindowState windowState() const;
    // Full screen on or off (nothing without an SDL window, and in a kiosk).
    void setFullscreen(bool on);
    // The kiosk's gate, or null outside a kiosk.
    KioskGate* kioskGate() { return gate_.get(); }

    // One frame: clears, puts up to a few ms of pictures that entered the picture cache on the
    // GPU, runs Director::stepFrame (which draws the scene) and sends the drawing. False when
    // the director is paused or has ended (nothing drawn).
    bool drawFrame();
    // Before the first frame of a launch: puts every picture waiting on the GPU and draws the
    // running scene once, unshown, so that the first frame pays for no upload and no shader
    // the GL driver compiles on first use. Game time does not move.
    void prepareFirstFrame();
    // Shows the frame (desktop). Headless there is nothing to show and the frame stays
    // readable; the frame's commands are sent and, as a swap would, it waits until the frame
    // before last is done, so drawing never runs more than two frames ahead of the game.
    void present();
    // The frame drawn last: premultiplied RGBA, top row first. On the desktop call it
    // before present().
    Image readPixels();
    // The frame drawn last (drawFrame, then present). Zero after a frame that drew nothing.
    const FrameCost& lastFrameCost() const { return cost_; }

    Size windowSize() const;    // in window units (mouse coordinates)
    Size drawableSize() const;  // framebuffer pixels
    GlRenderer& renderer() { return *renderer_; }

private:
    bool openSdl(std::string& error);
    bool openEgl(std::string& error);
    void applyDefaultHooks();
    void finishHeadlessFrame();
    void dropFences();

    FrontendOptions options_;
    std::string backend_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool eventsInitialised_ = false;
    bool videoInitialised_ = false;
    EglSurfaceless egl_;
    std::unique_ptr<GlRenderer> renderer_;
    SdlInput input_;
    std::unique_ptr<KioskGate> gate_;
    bool customHooks_ = false;
    bool closeIgnoredSaid_ = false;
    FrameCost cost_;
    std::deque<void*> fences_;  // GLsync of the headless frames not known to be done, oldest first
};

// The desktop game, one pass of its loop at a time: start() opens the window and launches
// `app` (its initGLContextAttrs first, then applicationDidFinishLaunching); each runOnce()
// reads the window's events, lets the input sink release what it holds and draws one frame
// (none in the background); finish() lets the scenes go while the context is still there,
// then closes the window.
class DesktopLoop {
public:
    bool start(Application& app, FrontendOptions options, std::string& error);
    // False once the game has ended or the window was asked to close.
    bool runOnce();
    void finish();
    Frontend& frontend() { return frontend_; }

private:
    Frontend frontend_;
    bool started_ = false;
};

// Called by runDesktop: once the game runs in the window, and after its last frame while the
// last scene still runs.
struct DesktopHooks {
    std::function<void(Frontend&)> started;
    std::function<void(Frontend&)> finishing;
};

// The desktop game until it ends or the window closes. Frames are paced by vsync and a frame
// timer at the director's animation interval; in the background the loop only waits for
// events. Returns the process exit status.
int runDesktop(Application& app, FrontendOptions options, const DesktopHooks& hooks = {});

}  // namespace engine::platform
