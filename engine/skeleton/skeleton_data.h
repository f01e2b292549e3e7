#pragma once
// A loaded skeleton: bones, slots with their region attachments, and animations. Shared by
// every pose and node made from the same files. Format in FORMAT.md.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/skeleton/atlas.h"

namespace engine {

struct BoneData {
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A rectangle of an atlas region hung on a bone, ready to draw: corners in bone space.
struct RegionAttachment {
    std::string name;
    int region = -1;
    int page = 0;
    Vec2 corners[4];  // bottom-left, bottom-right, top-left, top-right
    float u[4] = {}, v[4] = {};
    Color4F color;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;  // setup attachment, index into `attachments`; -1 shows nothing
    Color4F color;
    std::vector<RegionAttachment> attachments;
    int findAttachment(std::string_view name) const;
};

enum class Curve : uint8_t { Linear, Stepped };

// One key of a rotate (a = value), translate or scale (a = x, b = y) timeline.
struct BoneKey {
    float time = 0;
    float a = 0, b = 0;
    Curve curve = Curve::Linear;
};
struct BoneTimeline {
    enum class Property : uint8_t { Rotate, Translate, Scale };
    int bone = 0;
    Property property = Property::Rotate;
    std::vector<BoneKey> keys;
};
struct AttachmentKey {
    float time = 0;
    int attachment = -1;
};
struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};
struct ColorKey {
    float time = 0;
    Color4F color;
    Curve curve = Curve::Linear;
};
struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;
};

struct Animation {
    std::string name;
    float duration = 0;  // the latest key's time
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
};

struct SkeletonData {
    Atlas atlas;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;  // in draw order
    std::vector<Animation> animations;

    const Animation* findAnimation(std::string_view name) const;
    int findBone(std::string_view name) const;
    int findSlot(std::string_view name) const;

    // Parses skeleton JSON against an atlas; `scale` multiplies lengths and positions. On failure
    // returns false and sets `error` to what is wrong (where in the file, and why).
    static bool parse(std::string_view json, Atlas atlas, float scale, SkeletonData& out, std::string& error);

    // Reads both files (content names or full paths). On failure `error` names the file.
    static std::shared_ptr<const SkeletonData> load(const std::string& jsonFile, const std::string& atlasFile,
                                                    float scale, std::string& error);
};

}  // namespace engine
