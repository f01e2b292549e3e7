#pragma once
// The director owns the running scene and the frame loop's order:
//   tasks posted from other threads, input, actions, per-frame hooks, due callbacks,
//   transition progress, a requested scene change, drawing, end-of-frame work.
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/core/layer.h"
#include "engine/core/transition.h"
#include "engine/input/events.h"
#include "engine/sched/scheduler.h"

namespace engine {

class Renderer;

enum class ResolutionPolicy { ExactFit };

class Director {
public:
    static Director& instance();

    // --- scenes ---
    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame. A TransitionScene runs its incoming scene
    // at once and keeps the outgoing one on screen until it ends; input is off meanwhile.
    void replaceScene(Scene* scene);
    // The scene that ticks (during a transition: the incoming one).
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return static_cast<bool>(transition_); }
    // A replacement has been asked for in this frame and takes effect at its end.
    bool hasPendingScene() const { return static_cast<bool>(next_); }
    // Ends the application: the frame loop stops after this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // --- view ---
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The window size in points: the design size.
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {}; }
    // Window pixels (y down from the top) to points (y up), for the platform layer.
    Vec2 pixelsToPoints(float px, float py) const;
    // A rate close to a whole number of frames per second (1/60 as a float) is kept exact, so
    // game time stays a clean multiple of the frame.
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return float(interval_); }
    void setDisplayStats(bool) {}

    // --- frame loop ---
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Runs one frame of the animation interval (does nothing while paused).
    void stepFrame();
    uint64_t getFrameCount() const { return frame_; }
    // Seconds of game time passed in frames.
    double getTotalTime() const { return time_; }
    // Draws the running scene (and a transition) with this renderer each frame; may be null.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    void drawScene(Renderer& renderer);
    // Wall-clock seconds the last frame spent in drawScene (0 without a renderer), so that
    // frontends can tell a frame's drawing from the rest of it.
    double lastDrawSeconds() const { return lastDrawSeconds_; }

    // Thread-safe: `task` runs on the game thread at the start of the next frame.
    void runOnGameThread(std::function<void()> task);
    // Runs once per frame after drawing (e.g. to hand finished picture writes back).
    void addFrameEndHook(std::function<void()> hook);

    // --- input from the platform (queued, dispatched at the start of the next frame) ---
    void touchDown(int id, Vec2 points);
    void touchMove(int id, Vec2 points);
    void touchUp(int id, Vec2 points);
    void touchCancel(int id, Vec2 points);
    void keyReleased(int keyCode);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return dispatcher_; }

    // Tears everything down to a fresh state (tests, and the end of the application).
    void reset();

private:
    Director() = default;
    struct InputEvent {
        enum Kind { Down, Move, Up, Cancel, Key } kind;
        int id;
        Vec2 at;
    };
    void dispatchInput();
    void dispatchTouch(const InputEvent& e);
    void advanceTransition(float dt);
    void applySceneChange();
    void finishTransition();
    void destroyScene(RefPtr<Scene>& scene);

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<TransitionScene> transition_;
    RefPtr<Scene> outgoing_;
    float transitionElapsed_ = 0;

    Size frameSize_{1024, 768};
    Size designSize_{1024, 768};
    double interval_ = 1.0 / 60.0;
    bool paused_ = false;
    bool ended_ = false;
    uint64_t frame_ = 0;
    double time_ = 0;
    Renderer* renderer_ = nullptr;
    double lastDrawSeconds_ = 0;

    std::vector<InputEvent> input_;
    std::vector<Touch> touches_;
    std::mutex tasksMutex_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::function<void()>> frameEndHooks_;

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher dispatcher_;
};

// The application base: the platform creates one and calls these hooks.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();
    // Before the view exists: colour / depth / stencil bits the view should have.
    struct ContextAttributes { int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0; };
    virtual void initGLContextAttrs() {}
    static void setContextAttributes(const ContextAttributes& a);
    static ContextAttributes contextAttributes();
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
