#pragma once
// Base classes of timed actions. An action changes its target over time; composites combine
// actions. Each action runs once: create a new one to run it again.
#include "engine/core/ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Reads start values from the target. Called when the action (or its step in a
    // composite) begins.
    virtual void startWithTarget(Node* target) { target_ = target; }
    // Advances by `dt` seconds. Returns true when finished; `dt` is then set to the time left
    // over past the end (so a sequence can pass it on to its next step).
    virtual bool step(float& dt) = 0;
    // Stops without completing: nothing further happens.
    virtual void stop() { target_ = nullptr; }
    virtual float getDuration() const { return 0; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Bookkeeping for the action manager.
    bool isStopped() const { return stopped_; }
    void markStopped() { stopped_ = true; }
    uint64_t startFrame() const { return startFrame_; }
    void setStartFrame(uint64_t f) { startFrame_ = f; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
    bool stopped_ = false;
    uint64_t startFrame_ = 0;
};

// Completion tolerance, so that 30 frames of 1/60 s complete a 0.5 s action.
inline constexpr float kTimeEpsilon = 1e-5f;

// An action with a duration that maps elapsed time to progress t in [0, 1].
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    bool step(float& dt) override;
    float getDuration() const override { return duration_; }
    float getElapsed() const { return elapsed_; }
    // Applies progress t in [0, 1].
    virtual void update(float t) {}

protected:
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    float duration_;
    float elapsed_ = 0;
};

// An action that happens at once when reached.
class ActionInstant : public Action {
public:
    bool step(float& dt) override;
    virtual void execute() = 0;
};

}  // namespace engine
