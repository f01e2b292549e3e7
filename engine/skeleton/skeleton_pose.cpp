/*
 * Keeps the changing state of one skeleton and works out animated values from shared, read-only
 * data. applyAnimation() finds the keys around a time, blends them and writes local bone values
 * and slot states, always starting from the setup pose. It does not touch the world transforms, so
 * updateWorldTransforms() must run after it and before they are read.
 */
#include "engine/skeleton/skeleton_pose.h"

#include <algorithm>

namespace engine {
namespace {

// Frame times add up with rounding: 100 steps of 0.01 s must reach a key at 1 s.
constexpr float kKeyTolerance = 1e-4f;

// Index of the last key whose time is <= t (0 when t is before every key).
template <class Key>
size_t keyAt(const std::vector<Key>& keys, float t) {
    // With keys at 0, 0.5 and 1, a time of 0.49995 becomes 0.50005 and picks key 1, not key 0.
    t += kKeyTolerance;
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// How far t is from key i to key i + 1 (0 when held: stepped, last key, before the first).
template <class Key>
float fraction(const std::vector<Key>& keys, size_t i, float t) {
    // Through the tolerance in keyAt(), t can lie just before key i; the last test then gives 0
    // instead of a small negative fraction.
    if (i + 1 >= keys.size() || keys[i].curve == Curve::Stepped || t <= keys[i].time) return 0;
    const float span = keys[i + 1].time - keys[i].time;
    return span > 0 ? std::min(1.0f, (t - keys[i].time) / span) : 0;
}

float lerp(float a, float b, float f) { return a + (b - a) * f; }

}  // namespace

// Without data both lists stay empty and the loops below do nothing, but applyAnimation() needs a
// pose that has data.
SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_) return;
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    setToSetupPose();
}

void SkeletonPose::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonPose::setBonesToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& b = data_->bones[i];
        bones_[i].x = b.x;
        bones_[i].y = b.y;
        bones_[i].rotation = b.rotation;
        bones_[i].scaleX = b.scaleX;
        bones_[i].scaleY = b.scaleY;
    }
    updateWorldTransforms();
}

void SkeletonPose::setSlotsToSetupPose() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].attachment = data_->slots[i].attachment;
        slots_[i].color = data_->slots[i].color;
    }
}

void SkeletonPose::updateWorldTransforms() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        BonePose& b = bones_[i];
        const Affine local =
            Affine::translation(b.x, b.y) * Affine::rotation(b.rotation) * Affine::scaling(b.scaleX, b.scaleY);
        const int parent = data_->bones[i].parent;
        b.world = parent >= 0 ? bones_[size_t(parent)].world * local : local;
    }
}

void applyAnimation(const Animation& animation, float t, SkeletonPose& pose) {
    const SkeletonData& data = *pose.data();
    // The indices are used unchecked, so the animation must belong to the pose's own data. Bones
    // and slots it has no keys for keep what they had.
    for (const BoneTimeline& tl : animation.bones) {
        const size_t i = keyAt(tl.keys, t);
        const float f = fraction(tl.keys, i, t);
        const BoneKey& k0 = tl.keys[i];
        // After the last key this is that key again, so its value is held.
        const BoneKey& k1 = tl.keys[std::min(i + 1, tl.keys.size() - 1)];
        const float a = lerp(k0.a, k1.a, f), b = lerp(k0.b, k1.b, f);
        const BoneData& setup = data.bones[size_t(tl.bone)];
        BonePose& bone = pose.bones()[size_t(tl.bone)];
        switch (tl.property) {
            // Setup 30 and keys 0 at 0 s and 90 at 1 s give 30 + 22.5 = 52.5 at 0.25 s. Starting
            // from the setup value keeps repeated calls from adding up.
            case BoneTimeline::Property::Rotate: bone.rotation = setup.rotation + a; break;
            case BoneTimeline::Property::Translate:
                bone.x = setup.x + a;
                bone.y = setup.y + b;
                break;
            case BoneTimeline::Property::Scale:
                bone.scaleX = setup.scaleX * a;
                bone.scaleY = setup.scaleY * b;
                break;
        }
    }
    // Attachments switch at their key without blending; before the first key, the first one
    // already applies.
    for (const AttachmentTimeline& tl : animation.attachments)
        pose.slots()[size_t(tl.slot)].attachment = tl.keys[keyAt(tl.keys, t)].attachment;
    for (const ColorTimeline& tl : animation.colors) {
        const size_t i = keyAt(tl.keys, t);
        const float f = fraction(tl.keys, i, t);
        const Color4F& c0 = tl.keys[i].color;
        const Color4F& c1 = tl.keys[std::min(i + 1, tl.keys.size() - 1)].color;
        pose.slots()[size_t(tl.slot)].color = {lerp(c0.r, c1.r, f), lerp(c0.g, c1.g, f), lerp(c0.b, c1.b, f),
                                               lerp(c0.a, c1.a, f)};
    }
}

}  // namespace engine
