#pragma once
// Per-frame hooks and timed callbacks of nodes. Callbacks wait while their node is outside the
// running scene; one scheduled during a frame starts counting in the next frame.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = ~0u;

    void scheduleUpdate(Node* target, uint64_t frame);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // repeat = number of runs after the first (kRepeatForever: no end). A pending entry with the
    // same target and key is re-armed with the new settings.
    void schedule(Node* target, const std::string& key, std::function<void(float)> fn, float interval,
                  unsigned repeat, float delay, uint64_t frame);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);  // callbacks and the per-frame hook
    bool isScheduled(const Node* target, const std::string& key) const;
    size_t pendingCount() const;

    // Runs the per-frame hooks, then the callbacks that fall due in this frame in the order they
    // fall due (ties: the order they were scheduled). `now` is the clock at the frame's end.
    void runUpdates(float dt, uint64_t frame);
    void runTimers(float dt, double now, uint64_t frame);
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        float interval, delay;
        unsigned repeatsLeft;
        double elapsed = 0;
        bool firstRun = true;
        bool cancelled = false;
        uint64_t seq;
        uint64_t startFrame;
        double lastFired = 0;
    };
    struct Hook {
        Node* target;
        bool cancelled = false;
        uint64_t startFrame;
    };
    Timer* find(const Node* target, const std::string& key) const;
    void compactTimers();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::map<std::pair<const Node*, std::string>, Timer*> index_;
    std::vector<Hook> hooks_;
    uint64_t nextSeq_ = 0;
    int running_ = 0;
};

}  // namespace engine
