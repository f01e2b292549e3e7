// libFuzzer target: scenario scripts, through the parser that checks a whole script before a run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tools/driver/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto result = tandelo::driver::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    // Whatever the input, a message repeats no huge word.
    for (const auto& e : result.errors)
        if (e.message.size() > 4 * tandelo::driver::kEchoLimit + 200) __builtin_trap();
    return 0;
}
