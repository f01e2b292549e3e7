#pragma once
// The shared pseudo-random engine and the C library's rand(), both seeded from one seed.
#include <cstdint>
#include <random>

namespace engine::random {

// Seeds the shared engine and std::srand.
void seed(uint32_t seed);
std::mt19937& engine();
// Uniform integer in [lo, hi], both inclusive.
int uniformInt(int lo, int hi);
// Uniform real in [lo, hi).
float uniformReal(float lo, float hi);

}  // namespace engine::random
