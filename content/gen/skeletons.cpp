// Skeletons for the game's people: a simple rig (legs, body, arms, head with separate eyes
// and mouth), an atlas page drawn with the same parts as the whole figures, and animations
// built from a few movements (breathing, blinking, talking, looking aside, clapping, waving).
#include "content/gen/skeletons.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "content/gen/character_parts.h"

namespace content {
namespace {

using nlohmann::json;

// Sizes in points at skeleton scale 1, origin between the feet, y up.
struct Rig {
    // legGap runs from the middle line to each leg bone, not from leg to leg: the child's 28 puts
    // the bones 56 apart, which leaves 10 between legs 46 wide. headR also scales the eyes and
    // mouth, so a new figure needs no separate sizes for its face.
    double legH, legW, legGap, torsoW, torsoH, headR, armW, armH;
};

// The keys are the values an entry may give as "character". The rows fill Rig by position, so
// reordering its fields means reordering the numbers here too.
const std::map<std::string, Rig>& rigs() {
    static const std::map<std::string, Rig> table = {
        {"child", {160, 46, 28, 150, 150, 72, 40, 150}},
        {"adult", {260, 60, 40, 210, 250, 95, 52, 230}},
    };
    return table;
}

constexpr double kMargin = 4;  // room around each drawing for its outline

// One drawing on the atlas page. regionsFor sets the name, size and drawing; x and y hold real
// places only after pack has run.
struct Region {
    std::string name;
    double w = 0, h = 0;
    std::function<void(cairo_t*)> draw;  // draws into (0, 0, w, h), y down
    int x = 0, y = 0;                   // place on the page
};

// Sizes every drawing from the rig. The lambdas capture by value, so each keeps its own copy of
// the looks and measures and can still be called from writePage after this function has returned.
std::vector<Region> regionsFor(const Rig& rig, const Looks& looks) {
    std::vector<Region> regions;
    double r = rig.headR;
    double headBox = 2.3 * r;
    regions.push_back({"head", headBox, headBox, [=](cairo_t* cr) { drawHeadBase(cr, looks, headBox / 2, headBox / 2, r); }});
    struct EyeLook {
        const char* name;
        double closed, look;
    };
    for (EyeLook e : {EyeLook{"eyes-open", 0, 0}, {"eyes-closed", 1, 0}, {"eyes-left", 0, -1}, {"eyes-right", 0, 1}}) {
        double w = r * 1.2, h = r * 0.6;
        // The face centre is passed 0.05 r above the middle of the box. setupJson lowers the eye
        // attachments by the same 0.05 r, with y up, so the eyes land where they belong on the
        // head; change both together.
        regions.push_back({e.name, w, h, [=](cairo_t* cr) { drawEyes(cr, looks, w / 2, h / 2 - 0.05 * r, r, e.closed, e.look); }});
    }
    struct MouthShape {
        const char* name;
        double open;
    };
    for (MouthShape m : {MouthShape{"mouth-smile", 0}, {"mouth-half", 0.5}, {"mouth-open", 1}}) {
        double w = r * 0.7, h = r * 0.6;
        // Same arrangement as the eyes, with 0.5 r: the box lies half a radius below the face
        // centre, and setupJson must use the same offset.
        regions.push_back({m.name, w, h, [=](cairo_t* cr) { drawMouth(cr, w / 2, h / 2 - 0.5 * r, r, m.open); }});
    }
    double tw = rig.torsoW + 2 * kMargin, th = rig.torsoH + 2 * kMargin;
    regions.push_back({"torso", tw, th, [=](cairo_t* cr) { drawTorso(cr, looks, kMargin, kMargin, rig.torsoW, rig.torsoH); }});
    double aw = rig.armW + 2 * kMargin, ah = rig.armH + 2 * kMargin;
    regions.push_back({"arm", aw, ah, [=](cairo_t* cr) { drawArm(cr, looks, kMargin, kMargin, rig.armW, rig.armH, 0); }});
    // The box is 1.4 leg widths wide and the leg starts 0.2 in, which leaves equal room on both
    // sides for anything drawn wider than the leg. For the child that is 46 * 1.4 + 8 = 72.4,
    // rounded up to 73 below.
    double lw = rig.legW * 1.4 + 2 * kMargin, lh = rig.legH + 2 * kMargin;
    regions.push_back({"leg", lw, lh, [=](cairo_t* cr) { drawLeg(cr, looks, kMargin + 0.2 * rig.legW, kMargin, rig.legW, rig.legH); }});
    // Whole sizes keep the page, the atlas text and the setup JSON in agreement, since pack and
    // atlasText cut sizes to int. Rounding up means nothing is cut off: the child's head box of
    // 165.6 becomes 166.
    for (auto& region : regions) {
        region.w = std::ceil(region.w);
        region.h = std::ceil(region.h);
    }
    return regions;
}

// Shelf packing: rows of regions, tallest first. Returns the page size.
std::pair<int, int> pack(std::vector<Region>& regions) {
    int pageW = 256;
    // A region must fit in an empty row with 2 pixels on either side; otherwise starting a new row
    // below would not help it.
    for (const auto& r : regions) pageW = std::max(pageW, int(r.w) + 4);
    pageW = std::max(pageW, 512);
    // Sorting pointers leaves the vector in its own order while the places are written straight
    // into its elements.
    std::vector<Region*> order;
    for (auto& r : regions) order.push_back(&r);
    // The stable sort keeps regions of equal height in list order, so the same rig gives the same
    // page each time.
    std::stable_sort(order.begin(), order.end(), [](Region* a, Region* b) { return a->h > b->h; });
    int x = 2, y = 2, rowH = 0;
    for (Region* r : order) {
        // Starts a new row when the region and its 2 pixel gap would pass the right edge. For the
        // child, leg, head, torso and arm bring x to 455; the first eyes need 455 + 87 + 2 = 544,
        // over 512, so they go to x 2, y 2 + 168 + 2 = 172.
        if (x + int(r->w) + 2 > pageW) {
            x = 2;
            y += rowH + 2;
            rowH = 0;
        }
        r->x = x;
        r->y = y;
        x += int(r->w) + 2;
        rowH = std::max(rowH, int(r->h));
    }
    // The last row has not been added to y yet, so its height and the bottom border are added
    // here. The child's page comes to 512 by 264.
    return {pageW, y + rowH + 2};
}

// Draws each region in its own coordinates at the place pack gave it. A new image surface starts
// fully transparent, so the space around the drawings stays clear.
void writePage(const std::vector<Region>& regions, int w, int h, const std::filesystem::path& path) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    for (const auto& r : regions) {
        cairo_save(cr);
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        // The clip is set while coordinates still refer to the page, and keeps a drawing from
        // spilling into its neighbours. The restore below drops both clip and shift before the
        // next region.
        cairo_clip(cr);
        cairo_translate(cr, r.x, r.y);
        r.draw(cr);
        cairo_restore(cr);
    }
    // Cairo keeps the first error in the context and ignores later drawing, so one check covers
    // the whole loop and a failed surface as well. It has to be read before the context is
    // destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("atlas page: ") + cairo_status_to_string(status));
}

// Lists each region's top left corner and size in page pixels. The names are the link to the
// skeleton: setupJson refers to the same ones in its "region" fields.
std::string atlasText(const std::string& page, int w, int h, const std::vector<Region>& regions) {
    std::string out = page + "\nsize: " + std::to_string(w) + ", " + std::to_string(h) + "\n\n";
    for (const auto& r : regions)
        out += r.name + "\n  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) + "\n  size: " +
               std::to_string(int(r.w)) + ", " + std::to_string(int(r.h)) + "\n";
    return out;
}

json setupJson(const Rig& rig, const std::vector<Region>& regions) {
    // A name not in the list gives a size of 0 by 0 rather than an error, so the names used below
    // must match those in regionsFor exactly.
    auto size = [&](const std::string& name) {
        for (const auto& r : regions)
            if (r.name == name) return std::pair{r.w, r.h};
        return std::pair{0.0, 0.0};
    };
    double r = rig.headR;
    // The shoulders sit a little inside the torso's upper corners so that the arms overlap it. For
    // the child: x = 75 - 14 = 61 and y = 150 - 22 = 128.
    double shoulderX = rig.torsoW / 2 - rig.armW * 0.35, shoulderY = rig.torsoH - rig.armW * 0.55;
    json doc;
    // Parents come before their children, and x and y are relative to the parent. The legs hang
    // from root rather than body, so the breathing scale on body leaves the feet in place. The
    // head bone sits 6 below the torso's top to overlap it.
    doc["bones"] = json::array({
        {{"name", "root"}},
        {{"name", "body"}, {"parent", "root"}, {"y", rig.legH}, {"length", rig.torsoH}},
        {{"name", "head"}, {"parent", "body"}, {"y", rig.torsoH - 6}, {"length", 2 * r}},
        {{"name", "arm-l"}, {"parent", "body"}, {"x", -shoulderX}, {"y", shoulderY}, {"length", rig.armH}},
        {{"name", "arm-r"}, {"parent", "body"}, {"x", shoulderX}, {"y", shoulderY}, {"length", rig.armH}},
        {{"name", "leg-l"}, {"parent", "root"}, {"x", -rig.legGap}, {"y", rig.legH}, {"length", rig.legH}},
        {{"name", "leg-r"}, {"parent", "root"}, {"x", rig.legGap}, {"y", rig.legH}, {"length", rig.legH}},
    });
    // Slots back to front.
    doc["slots"] = json::array({
        {{"name", "leg-l"}, {"bone", "leg-l"}, {"attachment", "leg"}},
        {{"name", "leg-r"}, {"bone", "leg-r"}, {"attachment", "leg"}},
        {{"name", "torso"}, {"bone", "body"}, {"attachment", "torso"}},
        {{"name", "arm-l"}, {"bone", "arm-l"}, {"attachment", "arm"}},
        {{"name", "arm-r"}, {"bone", "arm-r"}, {"attachment", "arm"}},
        {{"name", "head"}, {"bone", "head"}, {"attachment", "head"}},
        {{"name", "eyes"}, {"bone", "head"}, {"attachment", "eyes-open"}},
        {{"name", "mouth"}, {"bone", "head"}, {"attachment", "mouth-smile"}},
    });
    // x and y place the middle of the picture relative to its bone, which is why the arm and leg
    // below need offsets of about half their height.
    auto region = [&](const std::string& name, double x, double y) {
        auto [w, h] = size(name);
        return json{{"region", name}, {"x", x}, {"y", y}, {"width", w}, {"height", h}};
    };
    double headY = r * 0.92;
    auto [armW, armH] = size("arm");
    auto [legW, legH] = size("leg");
    // Puts the shoulder bone half an arm's width below the top of the arm, so it turns about its
    // rounded end. For the child: -(79 - 4 - 20) = -55.
    json arm = region("arm", 0, -(armH / 2 - kMargin - rig.armW / 2));
    // Puts the top of the leg exactly on the hip bone: for the child -(84 - 4) = -80, so a leg of
    // 160 ends at y 0, the ground.
    json leg = region("leg", 0, -(legH / 2 - kMargin));
    // Outer keys are slot names, inner keys the attachment names that Motion::attach switches
    // between. All eye pictures share one place, as do all mouths, so a switch changes the picture
    // without moving it.
    doc["attachments"] = {
        {"leg-l", {{"leg", leg}}},
        {"leg-r", {{"leg", leg}}},
        {"torso", {{"torso", region("torso", 0, rig.torsoH / 2)}}},
        {"arm-l", {{"arm", arm}}},
        {"arm-r", {{"arm", arm}}},
        {"head", {{"head", region("head", 0, headY)}}},
        {"eyes",
         {{"eyes-open", region("eyes-open", 0, headY - 0.05 * r)},
          {"eyes-closed", region("eyes-closed", 0, headY - 0.05 * r)},
          {"eyes-left", region("eyes-left", 0, headY - 0.05 * r)},
          {"eyes-right", region("eyes-right", 0, headY - 0.05 * r)}}},
        {"mouth",
         {{"mouth-smile", region("mouth-smile", 0, headY - 0.5 * r)},
          {"mouth-half", region("mouth-half", 0, headY - 0.5 * r)},
          {"mouth-open", region("mouth-open", 0, headY - 0.5 * r)}}},
    };
    return doc;
}

// An animation under construction: every animation keys the same properties from time 0, so
// that whatever played before it is put right (tracks only change what they key).
class Motion {
public:
    // Keys the rest pose for everything the movements touch. The movement methods then replace
    // these lists, so whatever an animation leaves alone is still set at time 0.
    explicit Motion(double length) : length_(length) {
        for (const char* bone : {"head", "arm-l", "arm-r", "body"}) rotate(bone, {{0, 0}});
        translate("head", {{0, 0, 0}});
        scale("body", {{0, 1, 1}});
        attach("eyes", {{0, "eyes-open"}});
        attach("mouth", {{0, "mouth-smile"}});
    }
    double length() const { return length_; }

    // Replaces the bone's whole rotation list instead of adding to it; translate, scale and attach
    // do the same. When two movements key the same property the later call wins, so their order in
    // animationMakers matters. Keys must be given in rising time.
    void rotate(const std::string& bone, std::vector<std::pair<double, double>> keys) {
        json list = json::array();
        for (auto [t, v] : keys) list.push_back({{"time", t}, {"value", v}});
        bones_[bone]["rotate"] = list;
    }
    void translate(const std::string& bone, std::vector<std::array<double, 3>> keys) {
        json list = json::array();
        for (auto k : keys) list.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
        bones_[bone]["translate"] = list;
    }
    void scale(const std::string& bone, std::vector<std::array<double, 3>> keys) {
        json list = json::array();
        for (auto k : keys) list.push_back({{"time", k[0]}, {"x", k[1]}, {"y", k[2]}});
        bones_[bone]["scale"] = list;
    }
    void attach(const std::string& slot, std::vector<std::pair<double, std::string>> keys) {
        json list = json::array();
        for (auto& [t, name] : keys) list.push_back({{"time", t}, {"name", name}});
        slots_[slot]["attachment"] = list;
    }

    // The chest rises and falls once over the animation; the head follows.
    void breathe(double depth = 0.025) {
        // The last keys equal the first, so a repeat joins without a jump. With depth 0.025 the
        // child's torso of 150 grows by 3.75 halfway. This keys both arms and the head, so it must
        // come before clap, raiseHand or look, which replace parts of it.
        double l = length_;
        scale("body", {{0, 1, 1}, {l / 2, 1, 1 + depth}, {l, 1, 1}});
        translate("head", {{0, 0, 0}, {l / 2, 0, 3}, {l, 0, 0}});
        rotate("arm-l", {{0, 0}, {l / 2, -3}, {l, 0}});
        rotate("arm-r", {{0, 0}, {l / 2, 3}, {l, 0}});
    }
    // Eyes shut briefly at each given time; `open` is the attachment between blinks.
    void blink(std::vector<double> times, const std::string& open = "eyes-open") {
        // Times must rise, lie above 0 and be more than 0.12 apart to keep the keys in order. For
        // {0.25, 0.7} the eyes shut at 0.25 and 0.7 and open at 0.37 and 0.82.
        std::vector<std::pair<double, std::string>> keys = {{0, open}};
        for (double t : times) {
            keys.push_back({t, "eyes-closed"});
            keys.push_back({t + 0.12, open});
        }
        attach("eyes", keys);
    }
    // The mouth moves through talking shapes for the whole animation.
    void talk() {
        const char* shapes[] = {"mouth-open", "mouth-half", "mouth-open", "mouth-smile", "mouth-half", "mouth-open"};
        std::vector<std::pair<double, std::string>> keys;
        int i = 0;
        // Stops before length_ - 0.05 so that the closing smile is always the last key. A length
        // of 1.2 gives ten shapes, at 0 to 1.08, then the smile at 1.15.
        for (double t = 0; t < length_ - 0.05; t += 0.12) keys.push_back({t, shapes[i++ % 6]});
        keys.push_back({length_ - 0.05, "mouth-smile"});
        attach("mouth", keys);
        rotate("head", {{0, 0}, {length_ * 0.25, 3}, {length_ * 0.5, 0}, {length_ * 0.75, -3}, {length_, 0}});
    }
    // Head and eyes turned to one side (−1 left, 1 right) for the whole animation.
    void look(int side, const std::vector<double>& blinks) {
        std::string eyes = side < 0 ? "eyes-left" : "eyes-right";
        blink(blinks, eyes);
        // The eyes are aside from time 0, while the head takes 0.2 seconds to turn and then holds.
        // Both head lists replace those of breathe and talk, so look must be called after them or
        // the turn is lost.
        rotate("head", {{0, 0}, {0.2, 6.0 * side}, {length_, 6.0 * side}});
        translate("head", {{0, 0, 0}, {0.2, 5.0 * side, 0}, {length_, 5.0 * side, 0}});
    }
    // Hands meet in front of the chest twice per second.
    void clap() {
        std::vector<std::pair<double, double>> left, right;
        // The tiny allowance keeps the key at the very end despite rounding. Odd steps bring the
        // hands together: a length of 1.0 gives apart, together, apart, together, apart, ending as
        // it began.
        for (double t = 0; t <= length_ + 1e-9; t += 0.25) {
            bool together = int(std::round(t / 0.25)) % 2 == 1;
            left.push_back({t, together ? -33 : -12});
            right.push_back({t, together ? 33 : 12});
        }
        rotate("arm-l", left);
        rotate("arm-r", right);
        attach("mouth", {{0, "mouth-open"}, {length_ / 2, "mouth-half"}});
    }
    // The right hand goes up and waves.
    void raiseHand() {
        // The arm hangs down at 0, so values near -150 hold it up from the first key on. Only
        // arm-r is replaced; arm-l keeps the sway from breathe.
        rotate("arm-r", {{0, -150}, {length_ * 0.25, -165}, {length_ * 0.5, -140}, {length_ * 0.75, -165}, {length_, -150}});
        attach("mouth", {{0, "mouth-half"}, {length_ * 0.5, "mouth-open"}});
    }

    json toJson() const { return {{"bones", bones_}, {"slots", slots_}}; }

private:
    double length_;
    json bones_ = json::object(), slots_ = json::object();
};

// Each maker builds a fresh Motion, with breathe first so that later movements can override it.
// The keys are matched exactly against the manifest's "animations", including the space in
// "right-view- Lipsing".
const std::map<std::string, std::function<Motion()>>& animationMakers() {
    static const std::map<std::string, std::function<Motion()>> table = {
        {"idle", [] { Motion m(2.0); m.breathe(); m.blink({1.5}); return m; }},
        {"idle-eb", [] { Motion m(1.2); m.breathe(0.015); m.blink({0.25, 0.7}); return m; }},
        {"Lipsing", [] { Motion m(1.2); m.breathe(0.015); m.talk(); m.blink({0.9}); return m; }},
        {"left-view", [] { Motion m(1.5); m.breathe(0.015); m.look(-1, {1.0}); return m; }},
        {"right-view", [] { Motion m(1.5); m.breathe(0.015); m.look(1, {1.0}); return m; }},
        {"left-view-Lipsing", [] { Motion m(1.8); m.breathe(0.015); m.talk(); m.look(-1, {1.2}); return m; }},
        {"right-view- Lipsing", [] { Motion m(1.8); m.breathe(0.015); m.talk(); m.look(1, {1.2}); return m; }},
        {"rising", [] { Motion m(1.0); m.breathe(0.015); m.raiseHand(); m.blink({0.6}); return m; }},
        {"clap2", [] { Motion m(1.0); m.breathe(0.015); m.clap(); m.blink({0.4}); return m; }},
    };
    return table;
}

}  // namespace

std::vector<std::string> knownAnimations() {
    std::vector<std::string> names;
    for (const auto& [name, make] : animationMakers()) names.push_back(name);
    return names;
}

SkeletonFiles makeSkeleton(const Entry& entry, const std::filesystem::path& pagePath) {
    const auto& s = entry.fields;
    auto rig = rigs().find(s["character"].get<std::string>());
    if (rig == rigs().end()) throw std::runtime_error(entry.file + ": unknown character \"" + s["character"].get<std::string>() + "\"");
    std::vector<Region> regions = regionsFor(rig->second, looksFrom(s));
    // Must run before writePage and atlasText, which both read the places it stores in the
    // regions.
    auto [pageW, pageH] = pack(regions);
    writePage(regions, pageW, pageH, pagePath);

    json doc = setupJson(rig->second, regions);
    json animations = json::object();
    for (const auto& name : s["animations"]) {
        auto make = animationMakers().find(name.get<std::string>());
        if (make == animationMakers().end()) throw std::runtime_error(entry.file + ": no animation \"" + name.get<std::string>() + "\"");
        // A name listed twice simply overwrites its own identical result.
        animations[make->first] = make->second().toJson();
    }
    doc["animations"] = animations;
    // The page name written in the atlas has to match the picture's real name, which skeletonFiles
    // in the manifest code also forms as the entry's name plus ".png".
    return {doc.dump(1), atlasText(entry.file + ".png", pageW, pageH, regions)};
}

}  // namespace content
