// Skeleton JSON parsing: every fault names where it is ("animations.idle.bones.head.rotate[2]")
// and what is wrong with it.
#include <cmath>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/render/picture.h"
#include "engine/skeleton/skeleton_data.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; parse() turns it into the error string.
struct Fault {
    std::string message;
};
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Fault{where + ": " + what}; }

// Together with the 1e6 bound on scale in parse(), this keeps a number times the scale at 1e36 or
// less, below the float maximum of about 3.4e38.
constexpr double kLimit = 1e30;

// The range is checked on the double, before narrowing, so a value too large for a float is
// reported instead of turning into infinity.
float number(const Json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) fail(where, std::string("\"") + key + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > kLimit) fail(where, std::string("\"") + key + "\" is out of range");
    return float(v);
}

float requiredNumber(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) fail(where, std::string("\"") + key + "\" is missing");
    return number(obj, key, 0, where);
}

std::string requiredString(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) fail(where, std::string("\"") + key + "\" is missing");
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be a string");
    std::string s = it->get<std::string>();
    if (s.empty()) fail(where, std::string("\"") + key + "\" is empty");
    return s;
}

// Null or absent gives an empty string.
std::string optionalString(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    if (!it->is_string()) fail(where, std::string("\"") + key + "\" must be a string or null");
    return it->get<std::string>();
}

// The pointer leads into the parsed document and is valid only while that lives. An empty array
// still gives a non-null pointer, so callers that need elements test empty() as well.
const Json* optionalMember(const Json& obj, const char* key, bool wantArray, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return nullptr;
    if (wantArray ? !it->is_array() : !it->is_object())
        fail(where, std::string("\"") + key + "\" must be " + (wantArray ? "an array" : "an object"));
    return &*it;
}

// Has to run before members are looked up: find() on a JSON value that is not an object just
// returns end(), so a number or a list would pass for an object with every member absent.
void requireObject(const Json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "must be an object");
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits make one channel, divided by 255: "FF8000" gives red 1, green 128/255 (about 0.502)
// and blue 0. With six digits the loop ends after blue and alpha keeps its 1.
Color4F color(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return {};
    // A value that is not a string becomes an empty one here, so the length check below rejects it
    // with the same message.
    const std::string s = it->is_string() ? it->get<std::string>() : std::string();
    if (s.size() != 6 && s.size() != 8) fail(where, std::string("\"") + key + "\" must be \"RRGGBB\" or \"RRGGBBAA\"");
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        const int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) fail(where, std::string("\"") + key + "\": \"" + s + "\" is not hexadecimal");
        c[i] = float(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

// An absent, null or empty curve means linear; an unknown word is an error, so a misspelt
// "stepped" does not quietly blend.
Curve curve(const Json& key, const std::string& where) {
    const std::string s = optionalString(key, "curve", where);
    if (s.empty() || s == "linear") return Curve::Linear;
    if (s == "stepped") return Curve::Stepped;
    fail(where, "\"curve\" must be \"linear\" or \"stepped\", not \"" + s + "\"");
}

std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

// Visits the keys of a timeline array, checking the time of each; returns the last time.
template <class Fn>
float eachKey(const Json& keys, const std::string& where, Fn&& fn) {
    // Also the result for an empty array. As times may not go down, the last one is the latest,
    // which lets callers use it for the duration.
    float previous = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        requireObject(keys[i], at);
        const float time = requiredNumber(keys[i], "time", at);
        if (time < 0) fail(at, "\"time\" must be >= 0");
        // Equal times are allowed: 0, 0.5, 0.5, 1 passes and makes a jump at 0.5, while 0.5, 0.4
        // fails. The binary search in keyAt() depends on this order.
        if (i > 0 && time < previous) fail(at, "keys must be in ascending time order");
        previous = time;
        fn(keys[i], time, at);
    }
    return previous;
}

// Bones are appended one at a time, and each looks for its parent among those already in the list.
// A parent's index is therefore lower than its child's, which updateWorldTransforms() relies on,
// and neither a cycle nor a bone that is its own parent can get through.
void parseBones(const Json& root, float scale, SkeletonData& d) {
    const Json* bones = optionalMember(root, "bones", true, "skeleton");
    if (!bones || bones->empty()) fail("skeleton", "\"bones\" must list at least one bone");
    for (size_t i = 0; i < bones->size(); ++i) {
        std::string at = "bones[" + std::to_string(i) + "]";
        const Json& b = (*bones)[i];
        requireObject(b, at);
        BoneData bone;
        bone.name = requiredString(b, "name", at);
        // From here on messages carry the name too, as in: bones[2] "hand": parent "arm" is not a
        // bone listed before it.
        at += " " + inQuotes(bone.name);
        // Timelines and slots refer to bones by name and findBone() returns the first match, so a
        // second bone of the same name could not be reached.
        if (d.findBone(bone.name) >= 0) fail(at, "bone name used twice");
        const std::string parent = optionalString(b, "parent", at);
        if (!parent.empty()) {
            bone.parent = d.findBone(parent);
            if (bone.parent < 0) fail(at, "parent " + inQuotes(parent) + " is not a bone listed before it");
        }
        // Only lengths and positions take the load scale. The rotation and the bone's own scale
        // factors have no length in them and stay as written.
        bone.length = number(b, "length", 0, at) * scale;
        bone.x = number(b, "x", 0, at) * scale;
        bone.y = number(b, "y", 0, at) * scale;
        bone.rotation = number(b, "rotation", 0, at);
        bone.scaleX = number(b, "scaleX", 1, at);
        bone.scaleY = number(b, "scaleY", 1, at);
        d.bones.push_back(std::move(bone));
    }
}

// Works out the four corners once, at load: the packed part of the region is placed inside the
// attachment's rectangle, then moved by the attachment's own transform into bone space. Slot and
// bone are not involved here, the caller puts the result into its slot.
RegionAttachment parseAttachment(const Json& a, const std::string& name, float scale, const Atlas& atlas,
                                 const std::string& at) {
    requireObject(a, at);
    RegionAttachment out;
    out.name = name;
    std::string regionName = optionalString(a, "region", at);
    // Without a "region" the attachment's name doubles as the region name, so the long form is
    // needed only where the two differ.
    if (regionName.empty()) regionName = name;
    out.region = atlas.find(regionName);
    if (out.region < 0) fail(at, "region " + inQuotes(regionName) + " is not in the atlas");
    const AtlasRegion& r = atlas.regions()[size_t(out.region)];
    out.page = r.page;
    const float width = requiredNumber(a, "width", at) * scale;
    const float height = requiredNumber(a, "height", at) * scale;
    // A size of zero is accepted. Mirroring is done with a negative scaleX or scaleY, which the
    // transform below takes without a check on the sign.
    if (width < 0 || height < 0) fail(at, "\"width\" and \"height\" must be >= 0");
    // The rightmost factor acts first: a corner is scaled, then rotated about the rectangle's
    // centre, then moved to x, y. In another order the offset would be turned or stretched as
    // well.
    const Affine local = Affine::translation(number(a, "x", 0, at) * scale, number(a, "y", 0, at) * scale) *
                         Affine::rotation(number(a, "rotation", 0, at)) *
                         Affine::scaling(number(a, "scaleX", 1, at), number(a, "scaleY", 1, at));
    out.color = color(a, "color", at);
    // The original rectangle is stretched over width × height, centred; the packed pixels sit
    // inside it where the region's offset says.
    const float sx = width / float(r.originalWidth), sy = height / float(r.originalHeight);
    // Example: an original width of 100 shown at width 50 gives sx 0.5; with offsetX 10 and a
    // packed width of 60, left is -25 + 5 = -20 and right is -20 + 30 = 10. The trimmed margins
    // stay empty and the picture does not shift.
    const float left = -width / 2 + float(r.offsetX) * sx, bottom = -height / 2 + float(r.offsetY) * sy;
    const float right = left + float(r.width) * sx, top = bottom + float(r.height) * sy;
    const Vec2 corners[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
    // Same order as the corners above. The bottom corners take v1 and the top ones v0, as y grows
    // upwards here while v0 is the region's upper edge.
    const float us[4] = {r.u0, r.u1, r.u0, r.u1}, vs[4] = {r.v1, r.v1, r.v0, r.v0};
    for (int k = 0; k < 4; ++k) {
        out.corners[k] = local.apply(corners[k]);
        out.u[k] = us[k];
        out.v[k] = vs[k];
    }
    return out;
}

// Needs the bones and d.atlas in place. Works in three steps: the slots in file order, then the
// attachments of each, and last the setup attachments, whose names can be turned into indices only
// when the lists they point into are complete.
void parseSlots(const Json& root, float scale, SkeletonData& d) {
    // Both lists run parallel to d.slots, one element for each slot, and keep the name and the
    // place in the file for the last step.
    std::vector<std::string> setupNames;
    std::vector<std::string> where;
    if (const Json* slots = optionalMember(root, "slots", true, "skeleton")) {
        for (size_t i = 0; i < slots->size(); ++i) {
            std::string at = "slots[" + std::to_string(i) + "]";
            const Json& s = (*slots)[i];
            requireObject(s, at);
            SlotData slot;
            slot.name = requiredString(s, "name", at);
            at += " " + inQuotes(slot.name);
            if (d.findSlot(slot.name) >= 0) fail(at, "slot name used twice");
            const std::string bone = requiredString(s, "bone", at);
            slot.bone = d.findBone(bone);
            if (slot.bone < 0) fail(at, "bone " + inQuotes(bone) + " is not defined");
            slot.color = color(s, "color", at);
            setupNames.push_back(optionalString(s, "attachment", at));
            where.push_back(at);
            d.slots.push_back(std::move(slot));
        }
    }
    if (const Json* attachments = optionalMember(root, "attachments", false, "skeleton")) {
        // This JSON type keeps object members sorted by name, so attachments are numbered by name
        // and not by their place in the file: "b" written before "a" still gives "a" index 0.
        for (auto it = attachments->begin(); it != attachments->end(); ++it) {
            const std::string at = "attachments." + it.key();
            const int slot = d.findSlot(it.key());
            if (slot < 0) fail(at, "slot " + inQuotes(it.key()) + " is not defined");
            requireObject(it.value(), at);
            for (auto a = it.value().begin(); a != it.value().end(); ++a)
                d.slots[size_t(slot)].attachments.push_back(
                    parseAttachment(a.value(), a.key(), scale, d.atlas, at + "." + a.key()));
        }
    }
    for (size_t i = 0; i < d.slots.size(); ++i) {
        // No setup attachment was named, so the slot keeps its default of -1 and shows nothing.
        if (setupNames[i].empty()) continue;
        d.slots[i].attachment = d.slots[i].findAttachment(setupNames[i]);
        if (d.slots[i].attachment < 0)
            fail(where[i], "attachment " + inQuotes(setupNames[i]) + " is not among the slot's attachments");
    }
}

// Turns bone names into indices and stores one timeline for each property that has keys, while
// raising the animation's duration to the latest key seen. The bones must be parsed already.
void parseBoneTimelines(const Json& bones, float scale, Animation& anim, const SkeletonData& d, const std::string& where) {
    for (auto it = bones.begin(); it != bones.end(); ++it) {
        const std::string at = where + ".bones." + it.key();
        const int bone = d.findBone(it.key());
        if (bone < 0) fail(at, "bone " + inQuotes(it.key()) + " is not defined");
        requireObject(it.value(), at);
        static const struct {
            const char* name;
            BoneTimeline::Property property;
        } kinds[] = {{"rotate", BoneTimeline::Property::Rotate},
                     {"translate", BoneTimeline::Property::Translate},
                     {"scale", BoneTimeline::Property::Scale}};
        for (const auto& kind : kinds) {
            const Json* keys = optionalMember(it.value(), kind.name, true, at);
            // An empty timeline must not be stored: applyAnimation() reads a key of each timeline
            // without asking whether there is one.
            if (!keys || keys->empty()) continue;
            BoneTimeline t;
            t.bone = bone;
            t.property = kind.property;
            const float last = eachKey(*keys, at + "." + kind.name, [&](const Json& k, float time, const std::string& kat) {
                BoneKey key;
                key.time = time;
                key.curve = curve(k, kat);
                switch (kind.property) {
                    // Keys are relative to the setup pose, so the defaults are those that change
                    // nothing: 0 where applyAnimation() adds, 1 where it multiplies.
                    case BoneTimeline::Property::Rotate: key.a = number(k, "value", 0, kat); break;
                    case BoneTimeline::Property::Translate:
                        // A translation is a distance and follows the load scale: at scale 0.5 an
                        // x of 40 is stored as 20. Scale keys are plain factors and do not.
                        key.a = number(k, "x", 0, kat) * scale;
                        key.b = number(k, "y", 0, kat) * scale;
                        break;
                    case BoneTimeline::Property::Scale:
                        key.a = number(k, "x", 1, kat);
                        key.b = number(k, "y", 1, kat);
                        break;
                }
                t.keys.push_back(key);
            });
            // The longest timeline decides: rotate keys ending at 1.2 and translate keys ending at
            // 0.8 give 1.2. Without keys the duration stays 0.
            anim.duration = std::max(anim.duration, last);
            anim.bones.push_back(std::move(t));
        }
    }
}

// Runs after parseSlots(), because attachment keys are stored as indices into the finished list of
// their slot.
void parseSlotTimelines(const Json& slots, Animation& anim, const SkeletonData& d, const std::string& where) {
    for (auto it = slots.begin(); it != slots.end(); ++it) {
        const std::string at = where + ".slots." + it.key();
        const int slot = d.findSlot(it.key());
        if (slot < 0) fail(at, "slot " + inQuotes(it.key()) + " is not defined");
        requireObject(it.value(), at);
        if (const Json* keys = optionalMember(it.value(), "attachment", true, at); keys && !keys->empty()) {
            AttachmentTimeline t;
            t.slot = slot;
            const float last = eachKey(*keys, at + ".attachment", [&](const Json& k, float time, const std::string& kat) {
                AttachmentKey key;
                key.time = time;
                const std::string name = optionalString(k, "name", kat);
                // optionalString() returns an empty string for null and for a missing member
                // alike, so this check tells them apart: null hides the slot by leaving the index
                // at -1, a missing name is an error.
                if (!k.contains("name")) fail(kat, "\"name\" is missing (use null to show nothing)");
                if (!name.empty()) {
                    key.attachment = d.slots[size_t(slot)].findAttachment(name);
                    if (key.attachment < 0) fail(kat, "attachment " + inQuotes(name) + " is not among the slot's attachments");
                }
                t.keys.push_back(key);
            });
            anim.duration = std::max(anim.duration, last);
            anim.attachments.push_back(std::move(t));
        }
        if (const Json* keys = optionalMember(it.value(), "color", true, at); keys && !keys->empty()) {
            ColorTimeline t;
            t.slot = slot;
            const float last = eachKey(*keys, at + ".color", [&](const Json& k, float time, const std::string& kat) {
                if (!k.contains("color")) fail(kat, "\"color\" is missing");
                t.keys.push_back({time, color(k, "color", kat), curve(k, kat)});
            });
            anim.duration = std::max(anim.duration, last);
            anim.colors.push_back(std::move(t));
        }
    }
}

// Comes last, since timelines point at bones, slots and attachments by index. Animations end up
// sorted by name, as the members of a JSON object are, so look them up by name and do not count on
// file order.
void parseAnimations(const Json& root, float scale, SkeletonData& d) {
    const Json* animations = optionalMember(root, "animations", false, "skeleton");
    if (!animations) return;
    for (auto it = animations->begin(); it != animations->end(); ++it) {
        const std::string at = "animations." + it.key();
        requireObject(it.value(), at);
        Animation anim;
        anim.name = it.key();
        if (const Json* bones = optionalMember(it.value(), "bones", false, at)) parseBoneTimelines(*bones, scale, anim, d, at);
        if (const Json* slots = optionalMember(it.value(), "slots", false, at)) parseSlotTimelines(*slots, anim, d, at);
        d.animations.push_back(std::move(anim));
    }
}

// The error leaves out the file name, which load() puts in front. An empty file counts as read and
// gives an empty string, so a complaint about it has to come from the parser that gets the text.
bool readFile(const std::string& name, std::string& out, std::string& error) {
    if (name.empty() || paths::leavesFolder(name)) {
        error = "not a content file name";
        return false;
    }
    std::ifstream in(paths::resolve(name), std::ios::binary);
    if (!in) {
        error = "file not found";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out = bytes.str();
    return true;
}

}  // namespace

int SlotData::findAttachment(std::string_view n) const {
    for (size_t i = 0; i < attachments.size(); ++i)
        if (attachments[i].name == n) return int(i);
    return -1;
}

// The pointer leads into the animations vector, so it is good only while this SkeletonData is
// alive and the vector unchanged.
const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Also used while the list is still growing: during parseBones() it sees just the bones before the
// current one, which is how the parent order is enforced.
int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

// Builds everything in a local object and moves it to `out` at the very end, so a failed parse
// leaves `out` as it was. Faults thrown by the helpers end here and come back as text.
bool SkeletonData::parse(std::string_view json, Atlas atlas, float scale, SkeletonData& out, std::string& error) {
    if (!std::isfinite(scale) || std::fabs(scale) > 1e6f) {
        error = "scale out of range";
        return false;
    }
    Json root;
    try {
        root = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {
        // nlohmann's messages carry the line and column of the fault.
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    SkeletonData d;
    // Has to precede parseSlots(), which looks up regions in d.atlas.
    d.atlas = std::move(atlas);
    try {
        requireObject(root, "skeleton");
        // The order is fixed: slots name bones, and animations name bones, slots and attachments.
        parseBones(root, scale, d);
        parseSlots(root, scale, d);
        parseAnimations(root, scale, d);
    } catch (const Fault& f) {
        error = f.message;
        return false;
    } catch (const Json::exception& e) {
        error = std::string("unexpected JSON content (") + e.what() + ")";
        return false;
    }
    out = std::move(d);
    return true;
}

// The atlas is read first because parse() needs it to resolve regions. Each condition stops at its
// first failing step, so `what` holds that step's message, and the result reads like: skeleton
// "hero.json": file not found.
std::shared_ptr<const SkeletonData> SkeletonData::load(const std::string& jsonFile, const std::string& atlasFile,
                                                       float scale, std::string& error) {
    std::string atlasText, jsonText, what;
    Atlas atlas;
    if (!readFile(atlasFile, atlasText, what) || !Atlas::parse(atlasText, atlas, what)) {
        error = "atlas " + inQuotes(atlasFile) + ": " + what;
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    if (!readFile(jsonFile, jsonText, what) || !parse(jsonText, std::move(atlas), scale, *data, what)) {
        error = "skeleton " + inQuotes(jsonFile) + ": " + what;
        return nullptr;
    }
    return data;
}

}  // namespace engine
