/*
 * Runs the game one fixed step at a time and decides which scene ticks, which is drawn and when an
 * old one dies. Touches, keys and tasks are queued; stepFrame() takes them out, advances actions
 * and callbacks, applies a requested scene change, draws, and drains the autorelease pool. The
 * change waits in next_ so that no running scene is replaced in the middle of its own callbacks.
 * During a transition running_ is the incoming scene, and outgoing_ keeps the old one drawable
 * until finishTransition() destroys it.
 */
#include "engine/core/director.h"

#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/renderer.h"
#include "engine/render/picture.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes released while the process exits still reach it.
    static Director* director = new Director;
    return *director;
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    running_ = scene;
    scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_ && !next_) {
        runWithScene(scene);
        return;
    }
    // A second request in the same frame takes the place of the first, whose scene never enters.
    next_ = scene;
}

void Director::destroyScene(RefPtr<Scene>& scene) {
    if (!scene) return;
    // The member is emptied before the callbacks, so they no longer find the dying scene through
    // it; the local reference keeps the scene alive until cleanup() is done.
    RefPtr<Scene> dying = std::move(scene);
    scene = RefPtr<Scene>();
    if (dying->isRunning()) dying->onExit();
    dying->cleanup();
    // The autorelease pool may still hold the creation reference: it goes when the frame ends.
}

void Director::applySceneChange() {
    if (!next_) return;
    // next_ is cleared first, so a scene that calls replaceScene() from its onEnter() is queued
    // for the next frame instead of being wiped out here.
    RefPtr<Scene> next = std::move(next_);
    next_ = RefPtr<Scene>();
    if (transition_) finishTransition();
    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        RefPtr<Scene> incoming(transition->inScene());
        if (!incoming) return;
        outgoing_ = running_;
        // The old scene leaves now but is cleaned up only in finishTransition(), since it is still
        // drawn.
        if (outgoing_ && outgoing_->isRunning()) outgoing_->onExit();
        running_ = incoming;
        incoming->onEnter();
        transition_ = transition;
        transitionElapsed_ = 0;
        dispatcher_.setEnabled(false);
        if (transition->duration() <= 0) finishTransition();
        return;
    }
    destroyScene(running_);
    running_ = next;
    next->onEnter();
}

void Director::advanceTransition(float dt) {
    if (!transition_) return;
    transitionElapsed_ += dt;
    // Adding 1/60 as a float thirty times may land just under 0.5; without the tolerance a
    // half-second transition would then last a frame longer.
    if (transitionElapsed_ >= transition_->duration() - kTimeEpsilon) finishTransition();
}

void Director::finishTransition() {
    destroyScene(outgoing_);
    transition_ = RefPtr<TransitionScene>();
    dispatcher_.setEnabled(true);
}

// --- view ---

void Director::setFrameSize(float w, float h) {
    if (w > 0 && h > 0) frameSize_ = {w, h};
}

void Director::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
    if (w > 0 && h > 0) designSize_ = {w, h};
}

Vec2 Director::pixelsToPoints(float px, float py) const {
    // With a 2048x1536 frame and a 1024x768 design, pixel (512, 384) becomes (256, 576): both are
    // halved, and y is then taken from 768. The setters refuse sizes that are not positive, so the
    // divisor is never zero.
    return {px * designSize_.width / frameSize_.width, designSize_.height - py * designSize_.height / frameSize_.height};
}

// --- frame loop ---

void Director::setAnimationInterval(float seconds) {
    if (!(seconds > 0)) return;
    const double rate = 1.0 / double(seconds);
    const double whole = std::round(rate);
    // 1/60 as a float gives a rate of about 59.999997, which is taken as 60; 0.03 gives about
    // 33.33 and is kept as it is.
    interval_ = std::fabs(rate - whole) < 1e-3 ? 1.0 / whole : double(seconds);
}

void Director::runOnGameThread(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::addFrameEndHook(std::function<void()> hook) { frameEndHooks_.push_back(std::move(hook)); }

void Director::stepFrame() {
    if (paused_ || ended_) return;
    ++frame_;
    // Multiplied, not summed, so rounding does not build up: frame 90 at 1/60 is 1.5 seconds.
    time_ = double(frame_) * interval_;
    const float dt = float(interval_);

    std::deque<std::function<void()>> tasks;
    {
        // The lock covers only the swap, so a task may post another without deadlock; that one
        // runs in the next frame.
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    PictureCache::instance().collectPreloaded();

    dispatchInput();
    actions_.update(dt, frame_);
    scheduler_.runUpdates(dt, frame_);
    scheduler_.runTimers(dt, time_, frame_);
    // Advancing comes before the scene change, so a transition that starts in this frame is first
    // drawn at progress 0.
    advanceTransition(dt);
    applySceneChange();
    lastDrawSeconds_ = 0;
    if (renderer_) {
        const auto drawStart = std::chrono::steady_clock::now();
        drawScene(*renderer_);
        lastDrawSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - drawStart).count();
    }
    for (size_t i = 0; i < frameEndHooks_.size(); ++i) frameEndHooks_[i]();
    AutoreleasePool::instance().drain();
}

void Director::drawScene(Renderer& renderer) {
    if (transition_ && running_) {
        const float d = transition_->duration();
        const float t = d > 0 ? std::min(1.0f, transitionElapsed_ / d) : 1.0f;
        transition_->drawTransition(renderer, outgoing_.get(), t);
    } else if (running_) {
        running_->visit(renderer, Affine::identity());
    }
}

// --- input ---

void Director::touchDown(int id, Vec2 p) { input_.push_back({InputEvent::Down, id, p}); }
void Director::touchMove(int id, Vec2 p) { input_.push_back({InputEvent::Move, id, p}); }
void Director::touchUp(int id, Vec2 p) { input_.push_back({InputEvent::Up, id, p}); }
void Director::touchCancel(int id, Vec2 p) { input_.push_back({InputEvent::Cancel, id, p}); }
void Director::keyReleased(int code) { input_.push_back({InputEvent::Key, code, {}}); }

void Director::dispatchInput() {
    std::vector<InputEvent> events;
    events.swap(input_);
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Key) {
            RefPtr<Scene> scene = running_;
            if (scene) dispatcher_.dispatchKeyReleased(scene.get(), e.id);
        } else {
            dispatchTouch(e);
        }
    }
}

void Director::dispatchTouch(const InputEvent& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == e.id; });
    TouchPhase phase;
    if (e.kind == InputEvent::Down) {
        if (it == touches_.end()) {
            touches_.push_back({});
            it = touches_.end() - 1;
        }
        *it = Touch{e.id, e.at, e.at, e.at};
        phase = TouchPhase::Began;
    } else {
        if (it == touches_.end()) return;  // never began (or began while input was off)
        it->previousLocation = it->location;
        it->location = e.at;
        phase = e.kind == InputEvent::Move ? TouchPhase::Moved
              : e.kind == InputEvent::Up   ? TouchPhase::Ended
                                           : TouchPhase::Cancelled;
    }
    // Handlers get a copy that lives only for this call, so they must not keep the pointer; the
    // record of a finished touch is already gone when they run.
    Touch copy = *it;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(it);
    // The switch is read when the event is delivered: events while it is off are dropped.
    RefPtr<Scene> scene = running_;
    if (!scene || !dispatcher_.isEnabled()) return;
    std::vector<Touch*> list{&copy};
    dispatcher_.dispatchTouches(scene.get(), phase, list);
}

void Director::reset() {
    next_ = RefPtr<Scene>();
    transition_ = RefPtr<TransitionScene>();
    destroyScene(outgoing_);
    destroyScene(running_);
    // Releasing one object can put others into the pool, hence several passes; the limit of 8 ends
    // the loop if objects keep arriving.
    for (int i = 0; i < 8 && AutoreleasePool::instance().size() > 0; ++i) AutoreleasePool::instance().drain();
    scheduler_.clear();
    actions_.clear();
    dispatcher_.clear();
    input_.clear();
    touches_.clear();
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.clear();
    }
    PictureCache::instance().stopPreloading();
    frameEndHooks_.clear();
    frame_ = 0;
    time_ = 0;
    lastDrawSeconds_ = 0;
    paused_ = false;
    ended_ = false;
    transitionElapsed_ = 0;
}

// --- application ---

namespace {
Application* currentApplication = nullptr;
Application::ContextAttributes attributes;
}  // namespace

Application::Application() { currentApplication = this; }
Application::~Application() {
    // Left alone if a newer application has taken over.
    if (currentApplication == this) currentApplication = nullptr;
}
Application* Application::getInstance() { return currentApplication; }
void Application::setContextAttributes(const ContextAttributes& a) { attributes = a; }
Application::ContextAttributes Application::contextAttributes() { return attributes; }

}  // namespace engine
