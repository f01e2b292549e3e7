#pragma once
#include <filesystem>

#include "content/lib/manifest.h"

namespace content {

// Draws a picture entry and writes it as PNG to `outFile` (throws std::runtime_error).
void drawPicture(const Entry& entry, const std::filesystem::path& outFile);

}  // namespace content
