#pragma once
// What an emitter file describes, and its parser. The keys are documented in FORMAT.md.
#include <cstddef>
#include <optional>
#include <string>

namespace engine {

// A base value and the spread around it: each particle gets value + variance × r, r in [−1, 1].
struct Spread {
    float value = 0;
    float variance = 0;
};

enum class EmitterShape { Point, Box };
enum class ParticlePositionType { Free, Relative };

struct EmitterConfig {
    int maxParticles = 0;
    Spread lifespan;
    float emissionRate = 0;
    float duration = -1;  // seconds; -1 = for ever
    EmitterShape shape = EmitterShape::Point;
    float boxHalfWidth = 0, boxHalfHeight = 0;
    ParticlePositionType positionType = ParticlePositionType::Free;
    Spread speed;
    Spread angle;  // degrees, counter-clockwise from +x
    float gravityX = 0, gravityY = 0;
    Spread radialAcceleration;
    Spread tangentialAcceleration;
    Spread startSize{16, 0};
    std::optional<Spread> finishSize;  // absent (or −1): the start size
    Spread startColor[4] = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};  // r, g, b, a; straight alpha
    std::optional<Spread> finishColor[4];                      // absent: the start colour
    Spread rotationStart;
    std::optional<Spread> rotationEnd;  // absent: the start rotation
    std::string textureFileName;        // empty: plain coloured squares
    bool blendAdditive = false;
};

// Parses the bytes of an emitter file. On failure returns false and sets `error` to what is
// wrong (without the file name); `out` is then unspecified.
bool parseEmitterConfig(const char* data, size_t size, EmitterConfig& out, std::string& error);

// Reads and parses a content file (or full path). On failure `error` names the file.
bool loadEmitterConfig(const std::string& nameOrPath, EmitterConfig& out, std::string& error);

}  // namespace engine
