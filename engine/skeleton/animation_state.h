#pragma once
// Tracks of animations on one skeleton: what each track plays, what is queued after it, and
// how time moves them along. Knows nothing of nodes or logging.
#include <deque>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_pose.h"

namespace engine {

struct TrackEntry {
    const Animation* animation = nullptr;  // null: an empty wait before a queued entry
    bool loop = false;
    float delay = 0;  // queued entries: seconds after the previous entry ends
    float time = 0;   // seconds since the entry started
};

class AnimationState {
public:
    static constexpr int kTracks = 16;

    explicit AnimationState(const SkeletonData* data = nullptr) : data_(data) {}

    // Both return false (and change nothing) for an unknown name or a track out of range.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    // Advances every track by dt, starting queued entries as their time comes; time left over
    // when an entry ends is carried into the next.
    void update(float dt);
    // Writes the tracks' poses, track 0 first; entries that ended since the last apply are
    // applied at their end first, so their last pose does not depend on the frame step.
    void apply(SkeletonPose& pose);

    // The entry playing on a track, or null (nothing, or only a wait before a queued entry).
    const TrackEntry* current(int track) const;
    // Names of the entries queued on a track, in order.
    std::vector<std::string> queued(int track) const;
    bool isEmpty(int track) const;

    static bool validTrack(int track) { return track >= 0 && track < kTracks; }

private:
    struct Ended {
        const Animation* animation;
        bool loop;
        float time;
    };
    struct Track {
        bool active = false;
        TrackEntry current;
        std::deque<TrackEntry> queue;
        float nextStart = 0;  // in current.time, when queue is not empty
        std::vector<Ended> ended;
    };
    // When the entry after `e` may start, in e's time: the end of the pass in progress.
    static float passEnd(const TrackEntry& e);

    const SkeletonData* data_;
    Track tracks_[kTracks];
};

}  // namespace engine
