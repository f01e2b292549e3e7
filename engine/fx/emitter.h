#pragma once
// A particle emitter in the scene graph, loaded from a property-list file (see FORMAT.md).
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/fx/particle_system.h"
#include "engine/render/picture.h"

namespace engine {

class Emitter : public Node {
public:
    // Never null: a missing or malformed file logs one line and gives an emitter that never emits.
    static Emitter* create(const std::string& file);

    explicit Emitter(std::string file);
    bool init() override;
    const char* typeName() const override { return "Emitter"; }

    // How long it emits from its start; -1 for ever.
    void setDuration(float seconds) { system_.setDuration(seconds); }
    float getDuration() const { return system_.duration(); }
    // Stops emitting; live particles finish their lives.
    void stopSystem() { system_.stop(); }
    // Removes live particles and emits again from time 0.
    void resetSystem() { system_.restart(); }

    bool isActive() const { return system_.isEmitting(); }
    // Emission over and no particle left: draws nothing until restarted.
    bool isFinished() const { return system_.isFinished(); }
    size_t getParticleCount() const { return system_.count(); }
    // False when the file could not be loaded.
    bool isLoaded() const { return loaded_; }
    const std::string& getFile() const { return file_; }
    const ParticleSystem& system() const { return system_; }

    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& world, float opacity) override;
    void dumpFields(nlohmann::json& out) const override;

private:
    std::string file_;
    bool loaded_ = false;
    ParticleSystem system_;
    RefPtr<Picture> picture_;
    BlendFunc blend_;
    std::vector<Vertex> vertices_;  // reused every frame
};

}  // namespace engine
