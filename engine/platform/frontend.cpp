/*
 * Owns the game's window and GL context, joins renderer, input and director to them, and drives
 * events and frames. open() tries SDL, EGL or both, then puts one renderer on whichever context it
 * got; a null window_ tells the later methods that EGL is in use. In each pass pumpEvents() feeds
 * the input, drawFrame() steps the director between beginFrame and endFrame, and present() swaps
 * the window or, headless, fences the frame. drawFrame() resets cost_ and present() adds to it, so
 * they must run in that order. close() also cleans up after an open() that fails midway.
 */
#include "engine/platform/frontend.h"

#include <SDL2/SDL.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <set>

#include "engine/core/log.h"
#include "engine/ui/text_field.h"
#include "engine/render/async_image_writer.h"

namespace engine::platform {
namespace {
// Keeps the GL driver (Mesa's *_dri.so) loaded until the process ends. Unloaded with the last
// context, it would drop memory it still holds (llvmpipe keeps a little), which leak checkers
// then report from an unknown module that no suppression can name; the next window would
// also have to load it anew.
void pinGlDriver() {
    // Each line describes one mapping and ends with the mapped file's path, if it has one. The
    // columns before it hold no slash, so the first slash starts the path.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> pinned;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        const bool driver = path.find("/dri/") != std::string::npos || path.find("libgallium") != std::string::npos;
        // A library is mapped in several segments and so appears on several lines; the set lets
        // each path through once.
        if (!driver || !pinned.insert(path).second) continue;
        // RTLD_NOLOAD loads nothing new: it only finds a library that is already in the process,
        // and RTLD_NODELETE then marks that one as never to be unloaded.
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}
}  // namespace

Frontend::Frontend() = default;
Frontend::~Frontend() { close(); }

bool Frontend::open(const FrontendOptions& options, std::string& error) {
    close();
    options_ = options;
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL cannot start: ") + SDL_GetError();
        return false;
    }
    // SDL counts subsystem starts, so close() must quit this one exactly once, and only if it did
    // start.
    eventsInitialised_ = true;
    using Backend = FrontendOptions::HeadlessBackend;
    bool opened = false;
    // On the desktop only SDL is tried. Headless, Auto tries SDL and then EGL, SdlOffscreen stops
    // after SDL, and EglSurfaceless skips SDL.
    if (!options.headless || options.headlessBackend != Backend::EglSurfaceless) opened = openSdl(error);
    if (!opened && options.headless && options.headlessBackend != Backend::SdlOffscreen) {
        std::string sdlError = error;
        opened = openEgl(error);
        if (opened && !sdlError.empty()) log::info("headless: " + sdlError + "; using EGL surfaceless instead");
    }
    if (!opened) {
        close();
        return false;
    }
    // This has to come after the context is made, since only then is the driver among the mapped
    // files.
    pinGlDriver();
    renderer_ = std::make_unique<GlRenderer>(options.renderer);
    if (!renderer_->ok()) {
        error = "renderer: " + renderer_->error();
        close();
        return false;
    }
    const Size window = windowSize();
    input_.setWindowSize(int(window.width), int(window.height));
    Director& director = Director::instance();
    director.setFrameSize(window.width, window.height);
    director.setRenderer(renderer_.get());
    // Hooks set by the caller before open() stay in force.
    if (!customHooks_) applyDefaultHooks();
    if (options.kiosk) {
        // Leaving through the gate ends the director; the window itself stays until close().
        gate_ = std::make_unique<KioskGate>([] { Director::instance().end(); }, options.title);
        input_.setKioskGate(gate_.get());
        input_.game().setBackKeyBlock(options.backKeyEndsGame);
        if (window_ && !options.headless) SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    }
    // Headless runs must repeat exactly; the desktop never waits for a save.
    AsyncImageWriter::instance().setDeterministic(options.headless);
    // The system keyboard opens only while a text field is being typed in.
    if (window_) SDL_StopTextInput();
    // The hook captures this object, so close() takes it out again before the window goes.
    textinput::setKeyboardHook([this](bool open) {
        if (!window_) return;
        if (open) SDL_StartTextInput();
        else SDL_StopTextInput();
    });
    return true;
}

bool Frontend::openSdl(std::string& error) {
    // Override priority beats a driver named in the environment. The desktop branch resets the
    // hint, or an earlier headless open() in the same process would still force the offscreen
    // driver.
    if (options_.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // Mouse and touch are told apart by the frontend; SDL must not make one out of the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The close button arrives as a window event, which a kiosk ignores; SDL_QUIT then only
    // comes from outside (Ctrl-C, SIGTERM, the session ending).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    videoInitialised_ = true;
    const Application::ContextAttributes& a = options_.context;
    // These attributes belong to the whole process, so values from an earlier window are dropped
    // first. They must be set before SDL_CreateWindow, which already chooses the pixel format by
    // them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
    // With a.samples at 4 this asks for one multisample buffer of 4 samples; with 0 both values
    // are 0 and multisampling is off.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.headless) flags |= SDL_WINDOW_HIDDEN;
    else if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const bool fullscreen = options_.fullscreen || options_.kiosk;
    if (fullscreen && !options_.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (window_) glContext_ = SDL_GL_CreateContext(window_);
    // Covers a failed window as well as a failed context. Everything of SDL video is undone here
    // and not left to close(), because open() may go on to EGL, and the other methods take a
    // window_ that is set to mean SDL.
    if (!glContext_) {
        error = std::string("no GLES 3 context through SDL (") + SDL_GetCurrentVideoDriver() + "): " + SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    // Only a desktop window with vsync waits for the display; a headless run swaps nothing and
    // paces itself with fences.
    SDL_GL_SetSwapInterval(!options_.headless && options_.vsync ? 1 : 0);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Compares the first 11 characters, so "OpenGL ES 3.0" and "OpenGL ES 3.2" pass while "OpenGL
    // ES 2.0" or a desktop GL string fails.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("SDL gave no GLES 3 context: ") + (version ? version : "unknown version");
        SDL_GL_DeleteContext(glContext_);
        SDL_DestroyWindow(window_);
        glContext_ = nullptr;
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoInitialised_ = false;
        return false;
    }
    backend_ = std::string("sdl-") + SDL_GetCurrentVideoDriver();
    // The hidden headless window keeps its size; it only takes the flag, for scripts to see.
    if (fullscreen && options_.headless) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return true;
}

bool Frontend::openEgl(std::string& error) {
    // Only size, depth and stencil are handed over; the EGL side asks for 8 bits per colour
    // channel itself, and the sample count has no effect here.
    if (!egl_.open(options_.width, options_.height, options_.context.depth, options_.context.stencil, error))
        return false;
    backend_ = "egl-surfaceless";
    return true;
}

void Frontend::close() {
    if (renderer_ && !fences_.empty()) {
        // Frames still being drawn end before their context goes.
        glFinish();
        dropFences();
    }
    // The input holds a bare pointer to the gate, so it is cleared before gate_ is destroyed.
    input_.setKioskGate(nullptr);
    input_.game().setBackKeyBlock(nullptr);
    gate_.reset();
    closeIgnoredSaid_ = false;
    if (renderer_) {
        Director& director = Director::instance();
        // With several windows another one may have been activated since; its renderer must stay
        // with the director.
        if (director.getRenderer() == renderer_.get()) director.setRenderer(nullptr);
        // The renderer is destroyed while its context still exists, and the context before its
        // window.
        renderer_.reset();
        textinput::setKeyboardHook(nullptr);
    }
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    glContext_ = nullptr;
    window_ = nullptr;
    egl_.close();
    if (videoInitialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoInitialised_ = false;
    if (eventsInitialised_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsInitialised_ = false;
    backend_.clear();
}

void Frontend::activate() {
    if (!renderer_) return;
    if (window_ && glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    else egl_.makeCurrent();
    const Size window = windowSize();
    Director::instance().setFrameSize(window.width, window.height);
    Director::instance().setRenderer(renderer_.get());
    // Another window may have drawn in the meantime, so the renderer must not rely on the GL state
    // it remembers.
    renderer_->invalidateState();
}

void Frontend::setLifecycleHooks(LifecycleHooks hooks) {
    // close() leaves this flag alone, so a later open() does not put the default hooks back.
    customHooks_ = true;
    input_.setHooks(std::move(hooks));
}

void Frontend::applyDefaultHooks() {
    // The application is looked up when a hook runs, not now, so it may be created later, and
    // without one nothing happens.
    input_.setHooks({[] {
                         if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
                     },
                     [] {
                         if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
                     }});
}

bool Frontend::pumpEvents() {
    // A close request is only remembered; the queue is still emptied, so events behind it reach
    // the game.
    bool keepGoing = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (!handleEvent(event)) keepGoing = false;
    return keepGoing;
}

bool Frontend::handleEvent(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
        // Outside a kiosk the request is passed on as false. In a kiosk it is swallowed, and
        // logged once per open().
        if (!gate_) return false;
        if (!closeIgnoredSaid_) log::info("kiosk: the window's close button is ignored; hold Esc for 3 s to leave");
        closeIgnoredSaid_ = true;
        return true;
    }
    // Key repeats are skipped, or holding F11 would flip the mode again and again. The key still
    // goes on to the input afterwards.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && !event.key.repeat && !gate_)
        setFullscreen(!windowState().fullscreen);
    return input_.handle(event);
}

bool Frontend::sendKey(const std::string& keyName, bool down) {
    const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
    if (key == SDLK_UNKNOWN) return false;
    // Zeroed, so the repeat field is 0 and a sent F11 counts as a fresh press.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    if (window_) event.key.windowID = SDL_GetWindowID(window_);
    // Handled at once and not queued, so its effects are there on return. The result is dropped:
    // true from sendKey() only says that the name is known.
    handleEvent(event);
    return true;
}

Frontend::WindowState Frontend::windowState() const {
    WindowState state;
    state.kiosk = gate_ != nullptr;
    // SDL's desktop full screen value contains the plain full screen bit, so one test finds both
    // modes.
    state.fullscreen = window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    state.size = windowSize();
    return state;
}

void Frontend::setFullscreen(bool on) {
    if (!window_ || gate_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warning(std::string("cannot switch full screen ") + (on ? "on" : "off") + ": " + SDL_GetError());
}

namespace {
using Clock = std::chrono::steady_clock;
// The steady clock never goes back, so setting the system time cannot spoil a figure.
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
}  // namespace

bool Frontend::drawFrame() {
    // Reset before the early return, so a frame that is not drawn reports zero cost.
    cost_ = FrameCost{};
    Director& director = Director::instance();
    if (!renderer_ || director.isPaused() || director.hasEnded()) return false;
    const Size pixels = drawableSize();
    const Clock::time_point begin = Clock::now();
    // The renderer needs both sizes: framebuffer pixels, which can exceed the window's units on a
    // high-density screen, and the director's own window size.
    renderer_->beginFrame(int(pixels.width), int(pixels.height), director.getWinSize());
    // Pictures read ahead for the next scene go up a few at a time, while the game is quiet.
    constexpr double kUploadAheadMs = 2.0;
    renderer_->uploadAhead(kUploadAheadMs);
    cost_.drawMs = millisecondsSince(begin);
    director.stepFrame();
    // stepFrame() also runs the game's update, so only its drawing part is added; 0.004 s becomes
    // 4 ms.
    cost_.drawMs += director.lastDrawSeconds() * 1000.0;
    const Clock::time_point end = Clock::now();
    // The kiosk's countdown is drawn over the scene, and counts as drawing.
    if (gate_) {
        // The gate moves by the nominal interval, not by measured time: at 1/60 s, 60 drawn frames
        // count as one second however long they took. Frames skipped by the return above do not
        // count.
        gate_->advance(director.getAnimationInterval());
        gate_->draw(*renderer_, director.getWinSize());
    }
    renderer_->endFrame();
    cost_.drawMs += millisecondsSince(end);
    cost_.drawCalls = renderer_->drawCallsThisFrame();
    cost_.textureBinds = renderer_->textureBindsThisFrame();
    return true;
}

void Frontend::prepareFirstFrame() {
    Director& director = Director::instance();
    if (!renderer_ || !director.getRunningScene()) return;
    const Size pixels = drawableSize();
    renderer_->beginFrame(int(pixels.width), int(pixels.height), director.getWinSize());
    // A budget of 1e9 ms is in effect no limit, so what is waiting goes up now.
    renderer_->uploadAhead(1e9);
    director.drawScene(*renderer_);
    renderer_->endFrame();
    // A new frame is begun after the trial drawing, and glFinish blocks until the GPU has done the
    // work, so its cost falls here and not in the first frame shown.
    renderer_->beginFrame(int(pixels.width), int(pixels.height), director.getWinSize());
    glFinish();
}

void Frontend::present() {
    if (!renderer_) return;
    const Clock::time_point start = Clock::now();
    // An SDL window in a headless run takes the fence path too, just as the EGL pbuffer does.
    if (window_ && !options_.headless) SDL_GL_SwapWindow(window_);
    else finishHeadlessFrame();
    cost_.drawMs += millisecondsSince(start);
}

// Without a swap nothing makes a headless frame complete: the GL driver would keep queueing
// frames (and the memory they hold) for as long as the game outruns it. So each frame is sent,
// and the frame before last must be done before the next one starts, as with double buffering.
void Frontend::finishHeadlessFrame() {
    constexpr size_t kFramesInFlight = 2;
    constexpr uint64_t kWaitLimitNs = 5'000'000'000;  // a frame that takes longer is not waited for
    // The fence goes in behind this frame's commands, and the flush below sends both off.
    fences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    // After the third frame the queue holds three fences, so the first frame is waited for and two
    // stay. From then on each frame waits for the one two before it.
    while (fences_.size() > kFramesInFlight) {
        GLsync oldest = static_cast<GLsync>(fences_.front());
        // The fence is null if GL could not make one; the wait is then skipped, and glDeleteSync
        // ignores null.
        if (oldest) glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitLimitNs);
        glDeleteSync(oldest);
        fences_.pop_front();
    }
}

void Frontend::dropFences() {
    // Deleting a fence waits for nothing, so close() calls glFinish first, while the context is
    // still there.
    for (void* fence : fences_) glDeleteSync(static_cast<GLsync>(fence));
    fences_.clear();
}

Image Frontend::readPixels() {
    if (!renderer_) return {};
    // Drawing still held in the renderer is sent first, or it would be absent from the picture.
    renderer_->flush();
    const Size pixels = drawableSize();
    const int w = int(pixels.width), h = int(pixels.height);
    std::vector<uint8_t> rows(size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows of 4-byte pixels are already multiples of 4, so no padding is added and the stride
    // below is exactly w * 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // The binding and pixel setting above went past the renderer, so it is told to forget what it
    // remembers.
    renderer_->invalidateState();
    Image image;
    image.width = w;
    image.height = h;
    image.pixels.resize(rows.size());
    const size_t stride = size_t(w) * 4;
    // GL delivers the bottom row first: with h = 768, picture row 0 is taken from row 767 and row
    // 767 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&image.pixels[size_t(y) * stride], &rows[size_t(h - 1 - y) * stride], stride);
    return image;
}

Size Frontend::windowSize() const {
    // An EGL pbuffer has exactly the size that was asked for, in units and pixels alike.
    if (!window_) return {float(options_.width), float(options_.height)};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

Size Frontend::drawableSize() const {
    if (!window_) return {float(options_.width), float(options_.height)};
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

}  // namespace engine::platform
