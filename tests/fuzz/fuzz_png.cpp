// libFuzzer target: PNG files, through the decoder the picture cache uses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/render/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    std::string error;
    if (engine::png::decodeMemory(data, size, image, error) && !image.valid()) __builtin_trap();
    return 0;
}
