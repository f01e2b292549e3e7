/*
 * Builds the shared test context in steps, window, context, then renderer, where a failing step
 * stores its reason in error_ and leaves ok() false.
 */
#include "gl_context.h"

#include <SDL.h>

namespace engine::test {

OffscreenGl& OffscreenGl::shared() {
    static OffscreenGl* gl = new OffscreenGl;
    return *gl;
}

OffscreenGl::OffscreenGl() {
    // Must come before the video start, which picks the driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // These attributes apply to windows and contexts created afterwards, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("ui tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error_ = SDL_GetError();
        return;
    }
    window_ = window;
    context_ = SDL_GL_CreateContext(window);
    if (!context_) {
        error_ = SDL_GetError();
        return;
    }
    // Needs the context above, which SDL makes current on creation.
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->ok()) error_ = renderer_->error();
}

}  // namespace engine::test
