/*
 * Moves each track through its current entry and queue, and turns the result into poses. update
 * only advances time and records finished entries in ended; apply then writes those end poses,
 * followed by the current one, and empties the list. A track stays active after its last entry
 * finishes, holding or looping it, until it is cleared. The SkeletonData is held by bare pointer
 * and must outlive the state.
 */
#include "engine/skeleton/animation_state.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Frame times add up with rounding: 60 frames of 1/60 s must reach 1 s.
constexpr float kTolerance = 1e-4f;

// Time inside the animation: looping entries wrap, others hold their last pose.
float animationTime(const Animation& a, bool loop, float time, bool atEnd) {
    // Also keeps a zero duration away from fmod.
    if (a.duration <= 0) return 0;
    if (!loop) return std::min(time, a.duration);
    const float wrapped = std::fmod(time, a.duration);
    // A loop that ended exactly at a pass boundary shows the end of that pass, not its start.
    if (atEnd && time > 0 && (wrapped < kTolerance || a.duration - wrapped < kTolerance)) return a.duration;
    return wrapped;
}
}  // namespace

// For a loop of 2 s at time 3, the ratio 1.5 rounds up to 2 passes, giving 4. The tolerance keeps
// a time a hair past 4 from counting as a third pass, and the minimum of one pass covers time 0.
float AnimationState::passEnd(const TrackEntry& e) {
    const float duration = e.animation ? e.animation->duration : 0;
    if (!e.loop || duration <= 0) return duration;
    const float passes = std::max(1.0f, std::ceil(e.time / duration - kTolerance));
    return passes * duration;
}

bool AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const Animation* a = data_ && validTrack(track) ? data_->findAnimation(name) : nullptr;
    if (!a) return false;
    Track& t = tracks_[track];
    t.active = true;
    t.current = TrackEntry{a, loop, 0, 0};
    // The ended list is left alone, so entries that finished before this call still get their end
    // pose in the next apply.
    t.queue.clear();
    return true;
}

bool AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const Animation* a = data_ && validTrack(track) ? data_->findAnimation(name) : nullptr;
    if (!a) return false;
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    Track& t = tracks_[track];
    if (!t.active) {
        t.active = true;
        if (delay <= 0) {
            t.current = TrackEntry{a, loop, 0, 0};
            return true;
        }
        // An entry without animation has a pass end of 0, so nextStart becomes just the delay.
        t.current = TrackEntry{};  // wait `delay`, then start
    }
    // Only the head of the queue has a start time; update works out the next one when its
    // predecessor becomes current.
    if (t.queue.empty()) t.nextStart = passEnd(t.current) + delay;
    t.queue.push_back(TrackEntry{a, loop, delay, 0});
    return true;
}

void AnimationState::clearTrack(int track) {
    if (!validTrack(track)) return;
    tracks_[track] = Track{};
}

void AnimationState::clearTracks() {
    for (Track& t : tracks_) t = Track{};
}

void AnimationState::update(float dt) {
    // Written as a negation so that NaN is refused too.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (Track& t : tracks_) {
        if (!t.active) continue;
        t.current.time += dt;
        // One long step may pass through several entries. With nextStart 1, a time of 1.05 starts
        // the next entry at 0.05.
        while (!t.queue.empty() && t.current.time + kTolerance >= t.nextStart) {
            const float leftover = std::max(0.0f, t.current.time - t.nextStart);
            if (t.current.animation) t.ended.push_back({t.current.animation, t.current.loop, t.nextStart});
            t.current = t.queue.front();
            t.queue.pop_front();
            t.current.time = leftover;
            // Comes after the leftover is set, since a loop may already be past its first pass:
            // 0.5 s into a 0.2 s loop, the pass ends at 0.6.
            if (!t.queue.empty()) t.nextStart = passEnd(t.current) + t.queue.front().delay;
        }
    }
}

void AnimationState::apply(SkeletonPose& pose) {
    for (Track& t : tracks_) {
        for (const Ended& e : t.ended) applyAnimation(*e.animation, animationTime(*e.animation, e.loop, e.time, true), pose);
        t.ended.clear();
        if (t.active && t.current.animation)
            applyAnimation(*t.current.animation, animationTime(*t.current.animation, t.current.loop, t.current.time, false), pose);
    }
}

const TrackEntry* AnimationState::current(int track) const {
    if (!validTrack(track) || !tracks_[track].active || !tracks_[track].current.animation) return nullptr;
    return &tracks_[track].current;
}

std::vector<std::string> AnimationState::queued(int track) const {
    std::vector<std::string> names;
    if (!validTrack(track)) return names;
    for (const TrackEntry& e : tracks_[track].queue) names.push_back(e.animation->name);
    return names;
}

bool AnimationState::isEmpty(int track) const {
    return !validTrack(track) || !tracks_[track].active;
}

}  // namespace engine
