// libFuzzer target: text atlases.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/skeleton/atlas.h"

// Feeds arbitrary bytes to the atlas parser and ignores the result, since only a crash or
// sanitizer report counts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Atlas atlas;
    std::string error;
    engine::Atlas::parse(std::string_view(reinterpret_cast<const char*>(data), size), atlas, error);
    return 0;
}
