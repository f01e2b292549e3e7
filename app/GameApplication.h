#pragma once
// The application object: the engine calls it at launch and when the app goes to the
// background or comes back.
#include "engine/core/director.h"

class GameApplication : public engine::Application {
public:
    // Colour, depth and stencil the view must have: 8 bits each of RGBA, 24-bit depth,
    // 8-bit stencil, no multisampling.
    void initGLContextAttrs() override;
    // Configures the view (title, frame interval, design resolution with exact fit) and runs
    // the title screen without a transition.
    bool applicationDidFinishLaunching() override;
    // Stops the frame loop, pauses the music and all sound effects.
    void applicationDidEnterBackground() override;
    // Restarts the frame loop, resumes the music and all sound effects.
    void applicationWillEnterForeground() override;

    static constexpr const char* kTitle = "Tandelo";
};

// The native entry point's equivalent: writes one start-up log line and creates the single
// application object; calling it again replaces (and destroys) the previous one.
GameApplication* createGameApplication();
// The current application object, or null before start-up.
GameApplication* gameApplication();
// Destroys the application object (at exit and in tests).
void destroyGameApplication();
