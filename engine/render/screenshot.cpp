/*
 * Refuses an invalid frame, overwrites every fourth byte with 255 from index 3 on, and writes the
 * file only after encoding succeeds.
 */
#include "engine/render/screenshot.h"

namespace engine::screenshot {

bool writePng(Image frame, const std::string& path, std::string& error) {
    if (!frame.valid()) {
        error = "no frame to save";
        return false;
    }
    for (size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
    std::vector<uint8_t> bytes;
    return png::encode(frame, bytes, error) && png::writeFileAtomic(path, bytes, error);
}

}  // namespace engine::screenshot
