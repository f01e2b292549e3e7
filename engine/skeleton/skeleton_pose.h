#pragma once
// The current pose of one skeleton: each bone's local values and world transform, each slot's
// attachment and colour. Animations write into it; drawing reads it.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {

struct BonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    Affine world;  // bone space → skeleton space (valid after updateWorldTransforms)
};

struct SlotPose {
    int attachment = -1;
    Color4F color;
};

class SkeletonPose {
public:
    SkeletonPose() = default;
    explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

    const SkeletonData* data() const { return data_.get(); }
    std::vector<BonePose>& bones() { return bones_; }
    const std::vector<BonePose>& bones() const { return bones_; }
    std::vector<SlotPose>& slots() { return slots_; }
    const std::vector<SlotPose>& slots() const { return slots_; }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Parents come before children in the data, so one pass suffices.
    void updateWorldTransforms();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<BonePose> bones_;
    std::vector<SlotPose> slots_;
};

// Sets what `animation` keys to its values at `time` (seconds into it, already wrapped or
// clamped by the caller).
void applyAnimation(const Animation& animation, float time, SkeletonPose& pose);

}  // namespace engine
