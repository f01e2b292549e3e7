/*
 * The property actions read the node's value in startWithTarget, and each update writes a result
 * worked out from that start, so rounding does not pile up over the frames. Composites drive their
 * children through step instead: a child returns true once it has finished and leaves its unused
 * time in dt for what runs next. After a child's step they check target_ and isStopped, because a
 * call-back can stop them midway.
 */
#include "engine/actions/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "engine/render/picture.h"

namespace engine {
namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void MoveTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getPosition(); }
void MoveTo::update(float t) { if (target_) target_->setPosition(from_ + (to_ - from_) * t); }

void MoveBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getPosition(); }
void MoveBy::update(float t) { if (target_) target_->setPosition(from_ + by_ * t); }

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

void ScaleBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    fromX_ = t->getScaleX();
    fromY_ = t->getScaleY();
}
void ScaleBy::update(float t) {
    // The factor applies to the scale found at the start: from 1.5 with factor 2, halfway gives
    // 2.25 and the end 3.
    if (target_) target_->setScale(lerp(fromX_, fromX_ * byX_, t), lerp(fromY_, fromY_ * byY_, t));
}

void RotateTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getRotation(); }
void RotateTo::update(float t) { if (target_) target_->setRotation(lerp(from_, to_, t)); }

void RotateBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getRotation(); }
void RotateBy::update(float t) { if (target_) target_->setRotation(from_ + by_ * t); }

void FadeTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getOpacity(); }
void FadeTo::update(float t) {
    // An overshooting easing curve can leave the byte range: fading 0 to 255 at t = 1.1 rounds to
    // 281, which the cast alone would wrap to 25.
    if (target_) target_->setOpacity(uint8_t(std::clamp(std::lround(lerp(from_, to_, t)), 0L, 255L)));
}

void TintTo::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getColor(); }
void TintTo::update(float t) {
    if (!target_) return;
    auto mix = [t](uint8_t a, uint8_t b) { return uint8_t(std::clamp(std::lround(lerp(a, b, t)), 0L, 255L)); };
    target_->setColor({mix(from_.r, to_.r), mix(from_.g, to_.g), mix(from_.b, to_.b)});
}

void JumpBy::startWithTarget(Node* t) { ActionInterval::startWithTarget(t); from_ = t->getPosition(); }
void JumpBy::update(float t) {
    if (!target_) return;
    float f = std::fmod(t * float(jumps_), 1.0f);
    if (t >= 1.0f) f = 0;  // lands exactly on the end point
    // f runs from 0 to 1 within each jump and the parabola peaks at height_ when f is 0.5. With
    // two jumps, t = 0.25 is the top of the first and t = 0.5 touches the line.
    const float hop = height_ * 4.0f * f * (1.0f - f);
    target_->setPosition(from_.x + by_.x * t, from_.y + by_.y * t + hop);
}

void JumpTo::startWithTarget(Node* t) {
    JumpBy::startWithTarget(t);
    // Needs the from_ that JumpBy has just read, so the order matters. A repeat that starts on the
    // end point gets a zero offset and hops in place.
    by_ = to_ - from_;
}

void Place::execute() { if (target_) target_->setPosition(p_); }
void Show::execute() { if (target_) target_->setVisible(true); }
void Hide::execute() { if (target_) target_->setVisible(false); }
void RemoveSelf::execute() { if (target_) target_->removeFromParent(); }
void CallFunc::execute() { if (fn_) fn_(); }

// --- frame animation ---

Animate* Animate::create(const std::vector<std::string>& files, float delayPerFrame, unsigned loops) {
    std::vector<Picture*> frames;
    for (const auto& f : files) {
        RefPtr<Picture> p = PictureCache::instance().load(f);
        // p drops its reference at the end of each pass, so the raw pointer needs one of its own;
        // the destructor gives it back.
        p->retain();
        frames.push_back(p.get());
    }
    return makeAction<Animate>(std::move(frames), delayPerFrame, loops);
}

// The base is built first, so frames.size() is read before the vector is moved away. Four frames
// of 0.1 s in 3 loops last 1.2 s.
Animate::Animate(std::vector<Picture*> frames, float delayPerFrame, unsigned loops)
    : ActionInterval(delayPerFrame * float(frames.size()) * float(loops < 1 ? 1 : loops)),
      frames_(std::move(frames)), loops_(loops < 1 ? 1 : loops) {}

Animate::~Animate() {
    for (Picture* p : frames_) p->release();
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // No frame has index -1, so the first update sets a picture even if the last run ended on the
    // same frame.
    shown_ = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    if (!sprite || frames_.empty()) return;
    const size_t total = frames_.size() * loops_;
    // At t = 1 the product equals total, one past the end, hence the min. With 4 frames and 2
    // loops, t = 0.6 gives index 4, which is the first frame again.
    size_t index = std::min(total - 1, size_t(t * float(total)));
    const int frame = int(index % frames_.size());
    if (frame != shown_) {
        shown_ = frame;
        sprite->setPicture(frames_[size_t(frame)]);
    }
}

// --- composites ---

namespace {
float totalDuration(const std::vector<Action*>& steps) {
    float d = 0;
    for (Action* a : steps) d += a ? a->getDuration() : 0;
    return d;
}
float longestDuration(const std::vector<Action*>& steps) {
    float d = 0;
    for (Action* a : steps) d = std::max(d, a ? a->getDuration() : 0.0f);
    return d;
}
}  // namespace

Sequence::Sequence(const std::vector<Action*>& steps) : ActionInterval(totalDuration(steps)) {
    for (Action* a : steps)
        if (a) steps_.emplace_back(a);
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    current_ = 0;
    // Later steps start when they are reached, so a "to" action reads the state its predecessor
    // left.
    if (!steps_.empty()) steps_[0]->startWithTarget(t);
}

bool Sequence::step(float& dt) {
    while (current_ < steps_.size()) {
        Node* target = target_;
        RefPtr<Action> hold = steps_[current_];
        if (!hold->step(dt)) return false;
        // A step's call-back may have stopped this sequence.
        if (!target_ || isStopped()) return true;
        // Advanced after the check, so a stop() made from inside the step still finds that step as
        // the current one.
        ++current_;
        if (current_ < steps_.size()) steps_[current_]->startWithTarget(target);
    }
    return true;
}

void Sequence::stop() {
    if (current_ < steps_.size()) steps_[current_]->stop();
    ActionInterval::stop();
}

Spawn::Spawn(const std::vector<Action*>& actions) : ActionInterval(longestDuration(actions)) {
    for (Action* a : actions)
        if (a) parts_.push_back({a, false});
}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    for (auto& p : parts_) {
        p.done = false;
        p.action->startWithTarget(t);
    }
}

// Each part gets its own copy of dt. The smallest remainder is the time left after the part that
// ended last: with 0.04 and 0.07 over, 0.04 is passed on. Unless all parts are done, dt is set to
// 0.
bool Spawn::step(float& dt) {
    float leftover = dt;
    bool all = true;
    for (auto& p : parts_) {
        if (p.done) continue;
        float mine = dt;
        RefPtr<Action> hold = p.action;
        p.done = hold->step(mine);
        if (!target_ || isStopped()) return true;
        if (p.done) leftover = std::min(leftover, mine);
        else all = false;
    }
    dt = all ? leftover : 0;
    return all;
}

void Spawn::stop() {
    for (auto& p : parts_)
        if (!p.done) p.action->stop();
    ActionInterval::stop();
}

Repeat::Repeat(Action* action, unsigned times)
    : ActionInterval(action ? action->getDuration() * float(times) : 0), inner_(action), times_(times) {}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    done_ = 0;
    if (inner_ && times_ > 0) inner_->startWithTarget(t);
}

bool Repeat::step(float& dt) {
    if (!inner_) return true;
    while (done_ < times_) {
        Node* target = target_;
        if (!inner_->step(dt)) return false;
        if (!target_ || isStopped()) return true;
        ++done_;
        if (done_ < times_) inner_->startWithTarget(target);
    }
    return true;
}

void Repeat::stop() {
    if (inner_ && done_ < times_) inner_->stop();
    ActionInterval::stop();
}

RepeatForever::RepeatForever(Action* action) : ActionInterval(0), inner_(action) {}

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    if (inner_) inner_->startWithTarget(t);
}

bool RepeatForever::step(float& dt) {
    if (!inner_) return true;
    // One pass of a zero-length inner action per frame at most.
    for (int passes = 0; passes < 1000; ++passes) {
        Node* target = target_;
        if (!inner_->step(dt)) return false;
        if (!target_ || isStopped()) return true;
        // Restarted before returning so that the next frame finds it running. With a 0.1 s inner
        // action and dt 0.35, three passes finish and the fourth gets the remaining 0.05.
        inner_->startWithTarget(target);
        if (dt <= 0 || inner_->getDuration() <= 0) return false;
    }
    return false;
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

}  // namespace engine
