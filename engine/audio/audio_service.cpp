#include "engine/audio/audio_service.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/recording_audio.h"
#include "engine/core/log.h"
#include "engine/render/picture.h"

namespace engine {
namespace {

// Content names resolve like pictures do; a name that climbs out of the folders finds nothing.
std::string resolveContentName(const std::string& name) {
    if (paths::leavesFolder(name)) return std::string();
    return paths::resolve(name);
}

AudioPathResolver& resolver() {
    static AudioPathResolver r = resolveContentName;
    return r;
}

std::unique_ptr<AudioService>& current() {
    static std::unique_ptr<AudioService> service;
    return service;
}

// Ids come from one counter for the whole process, so they stay unique when the back end is
// swapped. Zero is never handed out (it wraps only after four billion effects).
unsigned nextEffectId() {
    static unsigned last = 0;
    if (++last == 0) ++last;
    return last;
}

bool readableFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::ifstream(path, std::ios::binary).is_open();
}

// What a missing sound is reported under: its path, or its name when it has none (a name that
// leaves the folders), so that each logs one line per run however often it is played.
std::string reportKey(const std::string& file, const std::string& path) {
    return path.empty() ? "sound:" + file : path;
}

// Rounds to six decimals so that 0.3f shows as 0.3 in dumps.
double tidy(float value) { return std::round(double(value) * 1e6) / 1e6; }

}  // namespace

float clampUnit(float value) {
    if (!(value > 0)) return 0;  // also NaN
    return value < 1 ? value : 1;
}

unsigned AudioService::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = nextEffectId();
    Request request;
    request.file = file;
    request.path = resolver() ? resolver()(file) : file;
    request.found = readableFile(request.path);
    request.loop = loop;
    request.pitch = pitch;
    request.pan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    request.gain = clampUnit(gain);
    if (!request.found)
        log::fileError(reportKey(file, request.path),
                       "sound effect not found or unreadable: " + file + " (" + request.path + ")");
    startEffect(id, request);
    return id;
}

void AudioService::preloadEffects(const std::vector<std::string>& files) {
    std::vector<std::string> found;
    for (const std::string& file : files) {
        std::string path = resolver() ? resolver()(file) : file;
        if (readableFile(path)) found.push_back(std::move(path));
    }
    if (!found.empty()) preloadPaths(found);
}

void AudioService::playBackgroundMusic(const std::string& file, bool loop) {
    musicFile_ = file;
    Request request;
    request.file = file;
    request.path = resolver() ? resolver()(file) : file;
    request.found = readableFile(request.path);
    request.loop = loop;
    if (!request.found)
        log::fileError(reportKey(file, request.path),
                       "background music not found or unreadable: " + file + " (" + request.path + ")");
    startMusic(request);
}

void AudioService::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampUnit(volume);
    applyMusicVolume();
}

void AudioService::setEffectsVolume(float volume) {
    effectsVolume_ = clampUnit(volume);
    applyEffectsVolume();
}

nlohmann::json AudioService::toJson() const {
    return {
        {"music", {{"file", musicFile_}, {"playing", isBackgroundMusicPlaying()}, {"volume", tidy(musicVolume_)}}},
        {"effects_volume", tidy(effectsVolume_)},
        {"effects", nlohmann::json::array()},
    };
}

AudioService& audio() {
    if (!current()) current() = std::make_unique<RecordingAudio>();
    return *current();
}

void setAudioService(std::unique_ptr<AudioService> service) { current() = std::move(service); }

void setAudioPathResolver(AudioPathResolver r) { resolver() = std::move(r); }

}  // namespace engine
