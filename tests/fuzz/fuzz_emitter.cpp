// libFuzzer target: emitter files. Parses the input and, when it is accepted, runs the
// simulation for a few frames and builds its quads, so faults in either show up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fx/emitter_config.h"
#include "engine/fx/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::EmitterConfig config;
    std::string error;
    if (!engine::parseEmitterConfig(reinterpret_cast<const char*>(data), size, config, error)) return 0;
    engine::ParticleSystem system(config, 1);
    std::vector<engine::Vertex> vertices;
    for (int frame = 0; frame < 8; ++frame) {
        system.update(frame == 4 ? 3.0f : 1.0f / 60, {float(frame), 0});
        vertices.clear();
        system.appendQuads(vertices, engine::Affine::scaling(2, 2), engine::Affine::identity(), {0, 0},
                           {1, 1, 1, 1}, 1);
    }
    return 0;
}
