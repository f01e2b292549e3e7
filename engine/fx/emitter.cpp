#include "engine/fx/emitter.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/fx/emitter_cache.h"

namespace engine {

Emitter* Emitter::create(const std::string& file) { return Node::make<Emitter>(file); }

Emitter::Emitter(std::string file) : file_(std::move(file)) {}

bool Emitter::init() {
    // One draw from the shared engine, whether or not the file loads, so that a fixed global
    // seed gives every emitter the same particles on each run.
    const uint32_t seed = engine::random::engine()();
    EmitterConfig config;
    std::string error;
    // One line per broken file and run, however many scenes and emitters use it.
    const std::string path = paths::resolve(file_);
    if (EmitterCache::instance().load(file_, config, error)) {
        log::fileUsable(path);
        loaded_ = true;
        if (!config.textureFileName.empty()) picture_ = PictureCache::instance().load(config.textureFileName);
        blend_ = config.blendAdditive ? BlendFunc::additive() : BlendFunc::premultiplied();
        system_ = ParticleSystem(std::move(config), seed);
    } else {
        log::fileError(path, error);
    }
    scheduleUpdate();
    return true;
}

void Emitter::update(float dt) { system_.update(dt, getPosition()); }

void Emitter::draw(Renderer& renderer, const Affine& world, float opacity) {
    if (system_.count() == 0) return;
    vertices_.clear();
    const Color3B c = getColor();
    const Color4F tint{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1};
    system_.appendQuads(vertices_, world, nodeToParentTransform(), getPosition(), tint, opacity);
    renderer.drawQuads(picture_.get(), blend_, vertices_.data(), vertices_.size() / 4);
}

void Emitter::dumpFields(nlohmann::json& out) const { out["file"] = file_; }

}  // namespace engine
