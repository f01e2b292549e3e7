/*
 * Owns the single application object and turns the engine's life-cycle calls into director and
 * audio calls. Launch sets the frame interval and design size, then builds the title scene through
 * the router, so the scene factories must be registered by then. Entering the background and
 * returning mirror each other: whatever one pauses, the other has to resume.
 */
#include "app/GameApplication.h"

#include <memory>

#include "app/SceneRouter.h"
#include "engine/audio/audio_service.h"
#include "engine/core/log.h"

using namespace engine;

namespace {
std::unique_ptr<GameApplication> theApplication;
}

void GameApplication::initGLContextAttrs() {
    Application::ContextAttributes attrs;
    attrs.red = attrs.green = attrs.blue = attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    attrs.samples = 0;
    Application::setContextAttributes(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    Director& director = Director::instance();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);
    director.setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    Scene* title = router::create("MainScreen");
    // An unregistered name gives null, and launch then reports failure before any scene runs.
    if (!title) return false;
    director.runWithScene(title);
    // The title decodes its own pictures now; the level map's are read while it plays.
    router::preloadScene("LevelScreen");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    Director::instance().pause();
    audio().pauseBackgroundMusic();
    audio().pauseAllEffects();
}

void GameApplication::applicationWillEnterForeground() {
    Director::instance().resume();
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
}

GameApplication* createGameApplication() {
    log::info("Tandelo native start-up: creating the application");
    // Assignment alone would construct the new object while the old one still lived. Pointers
    // handed out earlier dangle from here on.
    theApplication.reset();  // the previous object goes first: one application at a time
    theApplication = std::make_unique<GameApplication>();
    return theApplication.get();
}

GameApplication* gameApplication() { return theApplication.get(); }

void destroyGameApplication() { theApplication.reset(); }
