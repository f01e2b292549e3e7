#pragma once
// MP3 files read without an audio device, with libmpg123 (the decoder SDL2_mixer plays them with).
#include <string>

namespace engine {

// Length of an MP3 file in seconds, read from its frame headers (exact when the file has the
// Xing/Info frame lame writes). Negative when the file cannot be opened or holds no MPEG audio.
double mp3DurationSeconds(const std::string& path);

// True when the file starts as an MP3 does: with an ID3 tag or an MPEG audio frame header. The
// decoder itself would skip any junk before the first frame; the desktop's mixer does not take
// such a file as an effect, and neither back end takes it at all.
bool startsLikeMp3(const std::string& path);

// The whole file decoded (and the samples thrown away), as the desktop's mixer decodes an
// effect, so that a file it could not play fails here too: `ok` false with `error` saying why
// when the file cannot be opened, does not start like an MP3, holds no MPEG audio, or decoding
// stops on an error.
struct Mp3Check {
    bool ok = false;
    double seconds = -1;  // the length when ok
    std::string error;
};
Mp3Check decodeMp3(const std::string& path);

}  // namespace engine
