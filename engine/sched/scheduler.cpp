/*
 * Keeps per-frame hooks and keyed timers for nodes and runs them on request. Timers are owned by
 * timers_, while index_ maps target and key to the live one; a cancelled timer leaves index_ at
 * once but may stay in timers_ for a while. While running_ is above zero, unscheduling only marks
 * entries, and the outermost run removes them at its end, so loops and raw Timer pointers stay
 * valid when callbacks schedule or unschedule.
 */
#include "engine/sched/scheduler.h"

#include <algorithm>
#include <queue>

#include "engine/actions/action.h"
#include "engine/core/node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* target, uint64_t frame) {
    // A live hook is kept with its first start frame. A cancelled one is passed over, so
    // rescheduling within a run appends a new hook that begins a frame later.
    for (auto& h : hooks_)
        if (h.target == target && !h.cancelled) return;
    hooks_.push_back({target, false, frame});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto& h : hooks_)
        if (h.target == target) h.cancelled = true;
    // During a run, erasing would shift the entries that runUpdates reaches by index.
    if (!running_)
        hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.cancelled; }), hooks_.end());
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    for (auto& h : hooks_)
        if (h.target == target && !h.cancelled) return true;
    return false;
}

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    auto it = index_.find({target, key});
    return it == index_.end() ? nullptr : it->second;
}

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                         unsigned repeat, float delay, uint64_t frame) {
    if (!target || !fn) return;
    Timer* t = find(target, key);
    if (!t) {
        timers_.push_back(std::make_unique<Timer>());
        t = timers_.back().get();
        t->target = target;
        t->key = key;
        index_[{target, key}] = t;
    }
    // New or re-armed: counts from the next frame with the new settings.
    t->fn = std::move(fn);
    // The argument order matters: a negative value becomes 0, and so does NaN, because its
    // comparison is false.
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeatsLeft = repeat;
    t->elapsed = 0;
    t->firstRun = true;
    t->cancelled = false;
    // A new number also invalidates entries for the earlier arming that still wait in the queue of
    // runTimers.
    t->seq = nextSeq_++;
    t->startFrame = frame;
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    auto it = index_.find({target, key});
    if (it == index_.end()) return;
    it->second->cancelled = true;
    index_.erase(it);
    compactTimers();
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto it = index_.begin(); it != index_.end();) {
        if (it->first.first == target) {
            it->second->cancelled = true;
            it = index_.erase(it);
        } else {
            ++it;
        }
    }
    unscheduleUpdate(target);
    compactTimers();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key) != nullptr; }

// Counts live timers only: neither cancelled ones awaiting removal nor per-frame hooks.
size_t Scheduler::pendingCount() const { return index_.size(); }

void Scheduler::compactTimers() {
    if (running_) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const std::unique_ptr<Timer>& t) { return t->cancelled; }),
                  timers_.end());
}

void Scheduler::runUpdates(float dt, uint64_t frame) {
    ++running_;
    // Hooks appended by an update lie past this count and wait for a later frame.
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i) {
        // Copied, because an update that schedules a hook may reallocate hooks_.
        Hook h = hooks_[i];
        if (h.cancelled || h.startFrame >= frame || !h.target->isRunning()) continue;
        // Keeps the node alive if its own update drops the last other reference.
        RefPtr<Node> hold(h.target);
        h.target->update(dt);
    }
    --running_;
    if (!running_)
        hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const Hook& h) { return h.cancelled; }), hooks_.end());
}

void Scheduler::runTimers(float dt, double now, uint64_t frame) {
    struct Due {
        double at;
        uint64_t seq;
        Timer* timer;
        bool operator>(const Due& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due;
    auto threshold = [](const Timer& t) { return double(t.firstRun ? t.delay : t.interval); };
    auto pushIfDue = [&](Timer* t) {
        const double need = threshold(*t);
        // The due time is the frame's end minus the overshoot: with now 10, elapsed 0.25 and need
        // 0.1 it is 9.85. After that run 0.15 remains, so the next is due at 9.95.
        if (t->elapsed >= need - kTimeEpsilon) due.push({now - (t->elapsed - need), t->seq, t});
    };

    ++running_;
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        Timer* t = timers_[i].get();
        if (t->cancelled || t->startFrame >= frame || !t->target->isRunning()) continue;
        t->elapsed += dt;
        pushIfDue(t);
    }
    while (!due.empty()) {
        Due d = due.top();
        due.pop();
        Timer* t = d.timer;
        // An earlier callback in this frame may have cancelled or re-armed this timer, or taken
        // its node out of the running scene.
        if (t->cancelled || d.seq != t->seq || !t->target->isRunning()) continue;
        const double need = threshold(*t);
        // With repeat 2 the runs see 2, 1 and 0 left, so the third is the last.
        const bool last = t->repeatsLeft == 0;
        t->elapsed -= need;
        t->firstRun = false;
        if (last) {
            // Gone before the call, so the callback may schedule the same key afresh.
            t->cancelled = true;
            index_.erase({t->target, t->key});
        } else if (t->repeatsLeft != kRepeatForever) {
            --t->repeatsLeft;
        }
        RefPtr<Node> hold(t->target);
        std::function<void(float)> fn = t->fn;  // the call may re-arm and replace t->fn
        const uint64_t seqBefore = t->seq;
        fn(float(need));
        // Still the same arming and due again within this frame (interval shorter than a frame).
        if (!t->cancelled && t->seq == seqBefore && t->interval > 0) pushIfDue(t);
    }
    --running_;
    compactTimers();
}

void Scheduler::clear() {
    timers_.clear();
    index_.clear();
    hooks_.clear();
}

}  // namespace engine
