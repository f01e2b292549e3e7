/*
 * An easing action takes its duration from the action it wraps and forwards start, stop and update
 * to it, bending the progress through ease() on the way. The inner action's own step is not
 * called, so the wrapper alone keeps the time.
 */
#pragma once
// Easing wrappers: they reshape the progress of a simple (non-composite) interval action.
#include <memory>

#include "engine/actions/actions.h"

namespace engine {

namespace ease {
float backIn(float t);    // overshoot 1.70158
float backOut(float t);
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float sineInOut(float t);
float in(float t, float rate);
float out(float t, float rate);
}  // namespace ease

// The inner action must do its work in update; composites advance in step and would stand still
// here. Easings can be nested, since they work through update themselves.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    // Must be a pure function of t, with ease(1) equal to 1 if the inner action is to finish on
    // its end value.
    virtual float ease(float t) const = 0;
protected:
    explicit ActionEase(ActionInterval* inner);
    RefPtr<ActionInterval> inner_;
};

#define TANDELO_EASE(Name, expr)                                                        \
    class Name : public ActionEase {                                                    \
    public:                                                                             \
        static Name* create(ActionInterval* inner) { return makeAction<Name>(inner); } \
        explicit Name(ActionInterval* inner) : ActionEase(inner) {}                     \
        float ease(float t) const override { return expr; }                             \
    };
TANDELO_EASE(EaseBackIn, ease::backIn(t))
TANDELO_EASE(EaseBackOut, ease::backOut(t))
TANDELO_EASE(EaseElasticIn, ease::elasticIn(t))
TANDELO_EASE(EaseElasticOut, ease::elasticOut(t))
TANDELO_EASE(EaseSineInOut, ease::sineInOut(t))
#undef TANDELO_EASE

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* inner, float rate) { return makeAction<EaseIn>(inner, rate); }
    EaseIn(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float ease(float t) const override { return ease::in(t, rate_); }
private:
    float rate_;
};

// The inverse curve of EaseIn: with rate 2, t = 0.25 gives 0.5 here and 0.0625 there.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* inner, float rate) { return makeAction<EaseOut>(inner, rate); }
    EaseOut(ActionInterval* inner, float rate) : ActionEase(inner), rate_(rate) {}
    float ease(float t) const override { return ease::out(t, rate_); }
private:
    float rate_;
};

}  // namespace engine
