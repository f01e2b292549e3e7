#pragma once
#include <string>

namespace engine {

// Length of an MP3 file in seconds, read from its frame headers with libmpg123 (exact when the
// file has the Xing/Info frame lame writes); no audio device is needed. Negative when the file
// cannot be opened or holds no MPEG audio.
double mp3DurationSeconds(const std::string& path);

}  // namespace engine
