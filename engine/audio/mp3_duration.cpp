#include "engine/audio/mp3_duration.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <mpg123.h>

namespace engine {
namespace {

using Handle = std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)>;

// A quiet decoder (libmpg123 writes its notes to stderr otherwise), or null.
Handle openQuiet(const std::string& path) {
    static const bool initialised = mpg123_init() == MPG123_OK;
    Handle none(nullptr, mpg123_delete);
    if (!initialised) return none;
    int error = MPG123_OK;
    Handle handle(mpg123_new(nullptr, &error), mpg123_delete);
    if (!handle) return none;
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) return none;
    return handle;
}

// An MPEG audio frame header: 11 sync bits, a version, a layer, a bitrate and a sample rate
// that are not the reserved (or "free" and "bad") values.
bool isFrameHeader(const unsigned char* h) {
    const unsigned version = (h[1] >> 3) & 3, layer = (h[1] >> 1) & 3, bitrate = h[2] >> 4, rate = (h[2] >> 2) & 3;
    return h[0] == 0xFF && (h[1] & 0xE0) == 0xE0 && version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 &&
           rate != 3;
}

}  // namespace

bool startsLikeMp3(const std::string& path) {
    unsigned char head[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t got = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (got >= 3 && head[0] == 'I' && head[1] == 'D' && head[2] == '3') return true;
    return got == 4 && isFrameHeader(head);
}

double mp3DurationSeconds(const std::string& path) {
    Handle handle = openQuiet(path);
    if (!handle) return -1;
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

Mp3Check decodeMp3(const std::string& path) {
    Mp3Check check;
    Handle handle = openQuiet(path);
    if (!handle) {
        check.error = "cannot be opened";
        return check;
    }
    if (!startsLikeMp3(path)) {
        check.error = "not an MP3 file";
        return check;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        check.error = "no MPEG audio in it";
        return check;
    }
    std::vector<unsigned char> buffer(64 * 1024);
    size_t decoded = 0;
    int status = MPG123_OK;
    while (status == MPG123_OK || status == MPG123_NEW_FORMAT) {
        size_t got = 0;
        status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &got);
        decoded += got;
    }
    if (status != MPG123_DONE) {
        check.error = std::string("decoding stopped: ") + mpg123_plain_strerror(status);
    } else if (decoded == 0) {
        check.error = "no MPEG audio in it";
    } else {
        check.ok = true;
        // After a whole decode the length is exact (the encoder's padding left out when the
        // file says how much there is).
        const off_t samples = mpg123_length(handle.get());
        check.seconds = samples >= 0 ? double(samples) / double(rate) : -1;
    }
    mpg123_close(handle.get());
    return check;
}

}  // namespace engine
