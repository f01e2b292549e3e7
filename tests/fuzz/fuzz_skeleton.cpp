// libFuzzer target: skeletons. The input is an atlas followed by a skeleton JSON, which starts at
// the first '{' (the corpus pairs the generated content's files so; atlases use no braces); an
// input that starts with '{' is JSON alone, read against the test fixture's atlas. Accepted skeletons are posed through every
// animation at a few times, with queued tracks, so faults in the runtime show up as well as in
// the parsers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/skeleton/animation_state.h"
#include "tests/skeleton/fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const engine::Atlas fixtureAtlas = [] {
        engine::Atlas a;
        std::string error;
        engine::Atlas::parse(fixture::kAtlas, a, error);
        return a;
    }();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    engine::Atlas atlas = fixtureAtlas;
    std::string error;
    if (const size_t brace = input.find('{'); brace != 0 && brace != std::string_view::npos) {
        if (!engine::Atlas::parse(input.substr(0, brace), atlas, error)) return 0;
        input.remove_prefix(brace);
    }
    auto skeleton = std::make_shared<engine::SkeletonData>();
    if (!engine::SkeletonData::parse(input, std::move(atlas), 1.5f, *skeleton, error)) return 0;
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
