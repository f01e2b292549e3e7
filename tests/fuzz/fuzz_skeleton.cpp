// libFuzzer target: skeleton JSON, against the test fixture's atlas. Accepted skeletons are
// posed through every animation at a few times, with queued tracks, so faults in the runtime
// show up as well as in the parser.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/animation_state.h"
#include "tests/skeleton/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::Atlas atlas = [] {
        engine::Atlas a;
        std::string error;
        engine::Atlas::parse(fixture::kAtlas, a, error);
        return a;
    }();
    auto skeleton = std::make_shared<engine::SkeletonData>();
    std::string error;
    if (!engine::SkeletonData::parse(std::string_view(reinterpret_cast<const char*>(data), size), atlas, 1.5f,
                                     *skeleton, error))
        return 0;
    engine::SkeletonPose pose(skeleton);
    engine::AnimationState state(skeleton.get());
    for (const engine::Animation& a : skeleton->animations) {
        state.setAnimation(0, a.name, true);
        state.addAnimation(0, a.name, false, 0.1f);
        state.addAnimation(1, a.name, true, 0);
        for (int frame = 0; frame < 6; ++frame) {
            state.update(frame == 3 ? 2.5f : 1.0f / 60);
            state.apply(pose);
            pose.updateWorldTransforms();
        }
        pose.setToSetupPose();
    }
    return 0;
}
