/*
 * Simple actions keep their end value or offset from construction, take their start value in
 * startWithTarget and turn progress into a node property in update. Composites hold other actions
 * by reference and override step, so that time left over by one child can reach the next. The run
 * state (start values, current step, frame shown) lives in the action object itself, so one object
 * serves one target at a time; create another for a second node.
 */
#pragma once
// The timed actions: moves, scales, turns, fades, tints, jumps, instant steps, frame
// animation, and the composites sequence, spawn, repeat and repeat-forever.
// Every create() returns an autoreleased action: hand it to Node::runAction or a composite.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/actions/action.h"
#include "engine/core/math.h"

namespace engine {

// Pointers are all this header needs; code that retains or releases pictures must include the full
// type.
class Picture;

template <class T, class... Args>
T* makeAction(Args&&... args) {
    // Forwarding lets a moved vector or function reach the constructor without a copy. After
    // autorelease the caller owns nothing: something must take a reference, as a composite's
    // RefPtr does, or the action goes away when the pool drains.
    T* a = new T(std::forward<Args>(args)...);
    a->autorelease();
    return a;
}

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, Vec2 to) { return makeAction<MoveTo>(duration, to); }
    MoveTo(float d, Vec2 to) : ActionInterval(d), to_(to) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    Vec2 from_, to_;
};

// The offset counts from the position found at the start, so repeats add up: (10, 0) three times
// ends 30 to the right. Each update writes an absolute position, so other moves of the node made
// meanwhile are overwritten.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 by) { return makeAction<MoveBy>(duration, by); }
    MoveBy(float d, Vec2 by) : ActionInterval(d), by_(by) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    Vec2 from_, by_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return makeAction<ScaleTo>(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy) { return makeAction<ScaleTo>(duration, sx, sy); }
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), toX_(sx), toY_(sy) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// The factors multiply the scale found at the start, so repeats compound: factor 2 three times
// takes scale 1 to 8.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float s) { return makeAction<ScaleBy>(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy) { return makeAction<ScaleBy>(duration, sx, sy); }
    ScaleBy(float d, float sx, float sy) : ActionInterval(d), byX_(sx), byY_(sy) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    float fromX_ = 1, fromY_ = 1, byX_, byY_;
};

// Turns straight from the current angle to the given one, without wrapping.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees) { return makeAction<RotateTo>(duration, degrees); }
    RotateTo(float d, float deg) : ActionInterval(d), to_(deg) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    float from_ = 0, to_;
};

// The angle is added without wrapping, so 720 makes two full turns.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees) { return makeAction<RotateBy>(duration, degrees); }
    RotateBy(float d, float deg) : ActionInterval(d), by_(deg) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    float from_ = 0, by_;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity) { return makeAction<FadeTo>(duration, opacity); }
    FadeTo(float d, uint8_t o) : ActionInterval(d), to_(o) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    // A float so that it goes into the interpolation unrounded; the 255 is replaced by the node's
    // opacity at the start.
    float from_ = 255, to_;
};

// A factory for FadeTo, not an action type. The fade begins at the node's current opacity, so a
// node that is already opaque shows no change; set its opacity to 0 first for a full fade.
struct FadeIn {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 255); }
};
// Ends at opacity 0 but does not call setVisible, so Show alone will not bring the node back.
struct FadeOut {
    static FadeTo* create(float duration) { return FadeTo::create(duration, 0); }
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return makeAction<TintTo>(duration, Color3B{r, g, b}); }
    static TintTo* create(float duration, Color3B c) { return makeAction<TintTo>(duration, c); }
    TintTo(float d, Color3B c) : ActionInterval(d), to_(c) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    Color3B from_, to_;
};

// Moves along the straight line while hopping: each jump adds height · 4f(1 − f).
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, Vec2 by, float height, int jumps) { return makeAction<JumpBy>(duration, by, height, jumps); }
    // Fewer than one jump counts as one.
    JumpBy(float d, Vec2 by, float h, int n) : ActionInterval(d), by_(by), height_(h), jumps_(n < 1 ? 1 : n) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;
protected:
    // Protected because JumpTo replaces by_ at each start, once the start position is known.
    Vec2 from_, by_;
    float height_;
    int jumps_;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, Vec2 to, float height, int jumps) { return makeAction<JumpTo>(duration, to, height, jumps); }
    JumpTo(float d, Vec2 to, float h, int n) : JumpBy(d, {}, h, n), to_(to) {}
    void startWithTarget(Node* t) override;
private:
    Vec2 to_;
};

// Changes nothing on the node; its duration is what counts, for example as a gap between two steps
// of a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration) { return makeAction<DelayTime>(duration); }
    explicit DelayTime(float d) : ActionInterval(d) {}
};

class Place : public ActionInstant {
public:
    static Place* create(Vec2 p) { return makeAction<Place>(p); }
    explicit Place(Vec2 p) : p_(p) {}
    void execute() override;
private:
    Vec2 p_;
};

class Show : public ActionInstant {
public:
    static Show* create() { return makeAction<Show>(); }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static Hide* create() { return makeAction<Hide>(); }
    void execute() override;
};

// Removes the target from its parent (deferred destruction keeps it valid until the frame ends).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create() { return makeAction<RemoveSelf>(); }
    void execute() override;
};

// The function and what it captures live as long as the action, so anything captured by raw
// pointer must outlive it. An empty function is skipped.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn) { return makeAction<CallFunc>(std::move(fn)); }
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override;
private:
    std::function<void()> fn_;
};

// Shows a list of pictures in turn, `delayPerFrame` each, `loops` times; the target must be a
// Sprite. Pictures are loaded when the action is made (so a missing one is reported early).
class Animate : public ActionInterval {
public:
    static Animate* create(const std::vector<std::string>& files, float delayPerFrame, unsigned loops = 1);
    // Takes over one reference per entry, which the destructor releases, so the caller must have
    // retained each picture, and twice if it is listed twice.
    Animate(std::vector<Picture*> frames, float delayPerFrame, unsigned loops);
    ~Animate() override;
    void startWithTarget(Node* t) override;
    void update(float t) override;
private:
    std::vector<Picture*> frames_;  // retained
    unsigned loops_;
    int shown_ = -1;
};

// Runs its steps one after another; instant steps pass in the frame they are reached.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<Action*> steps) { return makeAction<Sequence>(std::vector<Action*>(steps)); }
    static Sequence* create(const std::vector<Action*>& steps) { return makeAction<Sequence>(steps); }
    explicit Sequence(const std::vector<Action*>& steps);
    void startWithTarget(Node* t) override;
    bool step(float& dt) override;
    void stop() override;
private:
    std::vector<RefPtr<Action>> steps_;
    // Index of the running step; equal to steps_.size() once all have finished.
    size_t current_ = 0;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<Action*> actions) { return makeAction<Spawn>(std::vector<Action*>(actions)); }
    static Spawn* create(const std::vector<Action*>& actions) { return makeAction<Spawn>(actions); }
    explicit Spawn(const std::vector<Action*>& actions);
    void startWithTarget(Node* t) override;
    bool step(float& dt) override;
    void stop() override;
private:
    // done keeps a finished part from being stepped or stopped again; starting the Spawn clears
    // it.
    struct Part { RefPtr<Action> action; bool done = false; };
    std::vector<Part> parts_;
};

// Runs an action `times` times in a row (restarting it, so "to" actions re-read their start).
class Repeat : public ActionInterval {
public:
    static Repeat* create(Action* action, unsigned times) { return makeAction<Repeat>(action, times); }
    Repeat(Action* action, unsigned times);
    void startWithTarget(Node* t) override;
    bool step(float& dt) override;
    void stop() override;
private:
    RefPtr<Action> inner_;
    // done_ counts finished passes. With times_ 0 the inner action is never started and the first
    // step reports the end.
    unsigned times_, done_ = 0;
};

// Reports a duration of 0 yet does not finish by itself unless its inner action is null, so steps
// placed after it in a Sequence are not reached.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(Action* action) { return makeAction<RepeatForever>(action); }
    explicit RepeatForever(Action* action);
    void startWithTarget(Node* t) override;
    bool step(float& dt) override;
    void stop() override;
private:
    RefPtr<Action> inner_;
};

}  // namespace engine
