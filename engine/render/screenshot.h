#pragma once
// Frames to PNG files, for the headless driver's `shot` command.
#include <string>

#include "engine/render/picture.h"

namespace engine::screenshot {

// Writes a frame read from the window (premultiplied RGBA, top row first) as an opaque PNG,
// atomically: the screen has no transparency, so alpha is written as 255 and the colours as
// they were shown. False with `error` set when encoding or writing fails.
bool writePng(Image frame, const std::string& path, std::string& error);

}  // namespace engine::screenshot
