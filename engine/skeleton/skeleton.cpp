/*
 * Ties cached skeleton data, a pose and animation tracks to a scene node. init loads the data and
 * the page pictures; each update then advances the tracks, writes them into the pose and computes
 * world transforms, which draw turns into quads. Without data the node still exists, but updating,
 * drawing and the pose resets do nothing. Track calls go through checkTrack first, so that a bad
 * track number and an unknown animation name get different warnings.
 */
#include "engine/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/skeleton/skeleton_cache.h"

namespace engine {

Skeleton* Skeleton::create(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    return Node::make<Skeleton>(jsonFile, atlasFile, scale);
}

Skeleton::Skeleton(std::string jsonFile, std::string atlasFile, float scale)
    : jsonFile_(std::move(jsonFile)), atlasFile_(std::move(atlasFile)), loadScale_(scale) {}

// Returns true even when loading failed, so create still yields a node; isLoaded tells the two
// cases apart.
bool Skeleton::init() {
    std::string error;
    data_ = SkeletonCache::instance().load(jsonFile_, atlasFile_, loadScale_, error);
    // The pair is the file reported: one line per run however many nodes show it.
    const std::string files = paths::resolve(jsonFile_) + " with " + paths::resolve(atlasFile_);
    if (!data_) {
        log::fileError(files, error);
    } else {
        log::fileUsable(files);
        pose_ = SkeletonPose(data_);
        // The state gets a bare pointer; the shared data_ member keeps its target alive.
        state_ = AnimationState(data_.get());
        // Pictures are stored in atlas page order, because draw uses an attachment's page number
        // as the index into pages_.
        for (const AtlasPage& page : data_->atlas.pages()) pages_.push_back(PictureCache::instance().load(page.file));
    }
    scheduleUpdate();
    return true;
}

bool Skeleton::checkTrack(int track, const char* call) const {
    if (AnimationState::validTrack(track)) return true;
    log::warning("skeleton \"" + jsonFile_ + "\": " + call + " on track " + std::to_string(track) +
                 ", tracks are 0 ... " + std::to_string(AnimationState::kTracks - 1));
    return false;
}

void Skeleton::unknownAnimation(const std::string& name) const {
    // A skeleton that did not load has no animations; its one line said why.
    if (!data_) return;
    log::warning("skeleton \"" + jsonFile_ + "\": no animation \"" + name + "\"");
}

bool Skeleton::setAnimation(int track, const std::string& name, bool loop) {
    if (!checkTrack(track, "setAnimation")) return false;
    // The track is known to be valid here, so false can only mean that the name was not found or
    // no data was loaded.
    if (state_.setAnimation(track, name, loop)) return true;
    unknownAnimation(name);
    return false;
}

bool Skeleton::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!checkTrack(track, "addAnimation")) return false;
    if (state_.addAnimation(track, name, loop, delay)) return true;
    unknownAnimation(name);
    return false;
}

// Only the track is reset; pose_ is not touched, so the setup pose needs a call of its own.
void Skeleton::clearTrack(int track) {
    if (checkTrack(track, "clearTrack")) state_.clearTrack(track);
}

void Skeleton::clearTracks() { state_.clearTracks(); }

void Skeleton::setToSetupPose() {
    if (data_) pose_.setToSetupPose();
}
void Skeleton::setBonesToSetupPose() {
    if (data_) pose_.setBonesToSetupPose();
}
void Skeleton::setSlotsToSetupPose() {
    if (data_) pose_.setSlotsToSetupPose();
}

const BonePose* Skeleton::findBone(const std::string& name) const {
    const int i = data_ ? data_->findBone(name) : -1;
    return i >= 0 ? &pose_.bones()[size_t(i)] : nullptr;
}

// The order matters: world transforms are computed from the bones that apply has just posed, and
// draw and findBone hand out the results.
void Skeleton::update(float dt) {
    if (!data_) return;
    state_.update(dt);
    state_.apply(pose_);
    pose_.updateWorldTransforms();
}

void Skeleton::draw(Renderer& renderer, const Affine& world, float opacity) {
    if (!data_ || pages_.empty()) return;
    // The mirror is on the right of the product, so it acts before the node's own transform and
    // flips about the skeleton's origin.
    const Affine base = (flipX_ || flipY_) ? world * Affine::scaling(flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f) : world;
    const Color3B tint = getColor();
    const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;
    // Clamps to 0 ... 1 before rounding, so 0.5 gives 128 and a bright tint cannot wrap around.
    // NaN fails the first comparison and gives 0.
    auto byte = [](float v) { return uint8_t(std::lround((v > 0 ? (v < 1 ? v : 1) : 0) * 255.0f)); };

    vertices_.clear();
    int runPage = -1;
    size_t runStart = 0;
    // Sends the vertices gathered since the last flush as one batch. The pointer holds only until
    // vertices_ grows again, and the count relies on four vertices per quad.
    auto flush = [&] {
        if (runPage >= 0 && vertices_.size() > runStart)
            renderer.drawQuads(pages_[size_t(runPage)].get(), BlendFunc::premultiplied(), vertices_.data() + runStart,
                               (vertices_.size() - runStart) / 4);
        runStart = vertices_.size();
    };
    const std::vector<SlotPose>& slots = pose_.slots();
    for (size_t s = 0; s < slots.size(); ++s) {
        // A negative index means the slot shows nothing.
        if (slots[s].attachment < 0) continue;
        const SlotData& slot = data_->slots[s];
        const RegionAttachment& a = slot.attachments[size_t(slots[s].attachment)];
        const Color4F& sc = slots[s].color;
        const float alpha = std::clamp(sc.a * a.color.a, 0.0f, 1.0f) * opacity;
        if (alpha <= 0) continue;
        // Slots are drawn in order, so a batch ends whenever the page changes: pages 0, 1, 0 take
        // three calls, since merging the outer two would change what overlaps what.
        if (a.page != runPage) {
            flush();
            runPage = a.page;
        }
        // The blend is premultiplied, so each colour is scaled by alpha as well: full red at alpha
        // 0.5 becomes red 128 with alpha 128.
        const uint8_t r = byte(sc.r * a.color.r * tr * alpha), g = byte(sc.g * a.color.g * tg * alpha),
                      b = byte(sc.b * a.color.b * tb * alpha), al = byte(alpha);
        const Affine m = base * pose_.bones()[size_t(slot.bone)].world;
        for (int k = 0; k < 4; ++k) {
            const Vec2 p = m.apply(a.corners[k]);
            vertices_.push_back(Vertex{p.x, p.y, a.u[k], a.v[k], r, g, b, al});
        }
    }
    // The last run has no page change after it to send it.
    flush();
}

void Skeleton::dumpFields(nlohmann::json& out) const {
    out["file"] = jsonFile_;
    nlohmann::json tracks = nlohmann::json::array();
    for (int i = 0; i < AnimationState::kTracks; ++i) {
        if (state_.isEmpty(i)) continue;
        // Null on a track that is only waiting for a queued entry. Such a track is still listed,
        // with a null animation, time 0 and its queue.
        const TrackEntry* e = state_.current(i);
        nlohmann::json t;
        t["track"] = i;
        t["animation"] = e ? nlohmann::json(e->animation->name) : nlohmann::json(nullptr);
        t["loop"] = e ? e->loop : false;
        // Rounded so that dumps compare across runs without float noise.
        t["time"] = e ? std::round(double(e->time) * 1000.0) / 1000.0 : 0.0;
        t["queued"] = state_.queued(i);
        tracks.push_back(std::move(t));
    }
    out["tracks"] = std::move(tracks);
}

}  // namespace engine
