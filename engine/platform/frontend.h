#pragma once
// The window the game draws into, on the desktop and headless, with one GL renderer for both.
//
// Desktop: an SDL2 window with a GLES 3 context, resizable; the 1024 × 768 design area is
// stretched over the whole window at any size. Headless: SDL2's "offscreen" video driver
// (Mesa llvmpipe, no display needed), or when that gives no context, an EGL pbuffer on Mesa's
// surfaceless platform. Headless runs also make picture saves deterministic.
#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/platform/egl_surfaceless.h"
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
    SdlInput& input() { return input_; }

    // One frame: clears, runs Director::stepFrame (which draws the scene) and sends the
    // drawing. False when the director is paused or has ended (nothing drawn).
    bool drawFrame();
    // Shows the frame (desktop). Headless there is nothing to show and the frame stays
    // readable.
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

    FrontendOptions options_;
    std::string backend_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool eventsInitialised_ = false;
    bool videoInitialised_ = false;
    EglSurfaceless egl_;
    std::unique_ptr<GlRenderer> renderer_;
    SdlInput input_;
    bool customHooks_ = false;
    FrameCost cost_;
};

// The desktop game: opens the window, launches `app` (its initGLContextAttrs first, then
// applicationDidFinishLaunching) and runs frames until the game ends or the window closes.
// Frames are paced by vsync and a frame timer at the director's animation interval; in the
// background the loop only waits for events. Returns the process exit status.
int runDesktop(Application& app, FrontendOptions options);

}  // namespace engine::platform
