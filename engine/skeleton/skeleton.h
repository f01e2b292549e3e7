#pragma once
// A skeletal animation in the scene graph: a skeleton JSON file and its atlas (FORMAT.md),
// animation tracks, and drawing in one batch per atlas page.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/render/picture.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_pose.h"

namespace engine {

class Skeleton : public Node {
public:
    // Never null: missing or malformed files log one line and give an empty skeleton.
    static Skeleton* create(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);

    Skeleton(std::string jsonFile, std::string atlasFile, float scale);
    bool init() override;
    const char* typeName() const override { return "Skeleton"; }

    // Replaces what the track plays (and its queue). Unknown names log a line and change nothing.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's last entry: starts when that one ends, plus `delay` seconds.
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Mirror the skeleton about its origin (as a negative scale would).
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    bool getFlipX() const { return flipX_; }
    bool getFlipY() const { return flipY_; }

    bool isLoaded() const { return data_ != nullptr; }
    const std::string& getFile() const { return jsonFile_; }
    const AnimationState& state() const { return state_; }
    const SkeletonPose& pose() const { return pose_; }
    // A bone's pose (world = skeleton space, before the node's transform and flip), or null.
    const BonePose* findBone(const std::string& name) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    // "file" and "tracks": per busy track its number, animation, loop, time and queued names.
    void dumpFields(nlohmann::json& out) const override;

private:
    bool checkTrack(int track, const char* call) const;
    void unknownAnimation(const std::string& name) const;

    std::string jsonFile_, atlasFile_;
    float loadScale_;
    std::shared_ptr<const SkeletonData> data_;
    SkeletonPose pose_;
    AnimationState state_;
    std::vector<RefPtr<Picture>> pages_;
    bool flipX_ = false, flipY_ = false;
    std::vector<Vertex> vertices_;  // reused every frame
};

}  // namespace engine
