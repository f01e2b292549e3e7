#include "engine/audio/mp3_duration.h"

#include <memory>

#include <mpg123.h>

namespace engine {

double mp3DurationSeconds(const std::string& path) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    if (!initialised) return -1;

    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle) return -1;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) return -1;

    long rate = 0;
    int channels = 0, encoding = 0;
    double seconds = -1;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) == MPG123_OK && rate > 0) {
        // Scanning the frame headers gives the exact length even without a Xing/Info frame
        // (then including the encoder's padding); it reads no audio data.
        mpg123_scan(handle.get());
        off_t samples = mpg123_length(handle.get());
        if (samples >= 0) seconds = double(samples) / double(rate);
    }
    mpg123_close(handle.get());
    return seconds;
}

}  // namespace engine
