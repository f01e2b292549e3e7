#include "engine/actions/action.h"

#include <algorithm>

namespace engine {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::step(float& dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        dt = std::max(0.0f, elapsed_ - duration_);
        elapsed_ = duration_;
        update(1.0f);
        return true;
    }
    dt = 0;
    update(duration_ > 0 ? elapsed_ / duration_ : 1.0f);
    return false;
}

bool ActionInstant::step(float& dt) {
    execute();
    return true;  // dt is left untouched: all of it is still to spend
}

}  // namespace engine
