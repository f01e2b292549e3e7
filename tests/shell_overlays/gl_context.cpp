/*
 * Gives tests an OpenGL ES 3.0 renderer without a visible window. The first OffscreenGl makes a
 * hidden SDL window and context that the whole process then shares, while each object builds its
 * own renderer on them. A failure at either step leaves its message in error_ and ok() false.
 * Without TANDELO_TEST_GL, ok() is always false.
 */
#include "gl_context.h"

#ifdef TANDELO_TEST_GL
#include <SDL.h>
#endif

namespace overlays_test {

#ifdef TANDELO_TEST_GL
namespace {
struct ProcessContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

const ProcessContext& processContext() {
    // Made once, and a failure is kept too: later objects report the same error without trying
    // again.
    static const ProcessContext made = [] {
        ProcessContext c;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            c.error = SDL_GetError();
            return c;
        }
        // Attributes affect only windows and contexts created after they are set.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        c.window = SDL_CreateWindow("overlay tests", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!c.window) {
            c.error = SDL_GetError();
            return c;
        }
        c.context = SDL_GL_CreateContext(c.window);
        if (!c.context) c.error = SDL_GetError();
        return c;
    }();
    return made;
}
}  // namespace

OffscreenGl::OffscreenGl() {
    const ProcessContext& c = processContext();
    if (!c.context) {
        error_ = c.error;
        return;
    }
    SDL_GL_MakeCurrent(c.window, c.context);
    renderer_ = std::make_unique<engine::GlRenderer>();
    if (!renderer_->ok()) error_ = renderer_->error();
}

OffscreenGl::~OffscreenGl() = default;

bool OffscreenGl::ok() const { return renderer_ && renderer_->ok(); }
#else
OffscreenGl::OffscreenGl() : error_("built without SDL2") {}
OffscreenGl::~OffscreenGl() = default;
bool OffscreenGl::ok() const { return false; }
#endif

}  // namespace overlays_test
