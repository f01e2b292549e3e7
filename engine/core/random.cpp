/*
 * Keeps one generator that both uniform draws and direct callers of engine() advance, so each
 * result depends on the draws before it.
 */
#include "engine/core/random.h"

#include <cstdlib>

namespace engine::random {

std::mt19937& engine() {
    static std::mt19937 generator(5489u);
    return generator;
}

void seed(uint32_t s) {
    engine().seed(s);
    std::srand(s);
}

int uniformInt(int lo, int hi) {
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(engine());
}

float uniformReal(float lo, float hi) {
    // Equal, reversed or NaN bounds return lo without advancing the generator.
    if (!(hi > lo)) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(engine());
}

}  // namespace engine::random
