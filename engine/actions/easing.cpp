/*
 * Computes curves that map linear progress to eased progress, and passes the result to the wrapped
 * action's update.
 */
#include "engine/actions/easing.h"

#include <cmath>

namespace engine {
namespace ease {
namespace {
constexpr float kOvershoot = 1.70158f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }

float backOut(float t) {
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

float elasticIn(float t, float period) {
    // The ends skip the formula, which at t = 0 and period 0.3 gives about -0.0005 instead of 0.
    if (t <= 0 || t >= 1) return t;
    const float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period);
}

float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    const float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

float sineInOut(float t) { return -0.5f * (std::cos(t * kTwoPi / 2) - 1); }
float in(float t, float rate) { return std::pow(t, rate); }
float out(float t, float rate) { return std::pow(t, 1.0f / rate); }

}  // namespace ease

ActionEase::ActionEase(ActionInterval* inner) : ActionInterval(inner ? inner->getDuration() : 0), inner_(inner) {}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The eased value may leave 0 to 1: backOut(0.5) is about 1.088, so the inner action briefly
    // passes its end value.
    if (inner_) inner_->update(ease(t));
}

}  // namespace engine
