#include "engine/audio/sdl_mixer_audio.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/mp3_duration.h"
#include "engine/core/log.h"

namespace engine {
namespace {

bool mixerOpen = false;

// Linear pan law: the far side fades out, the near side stays at full level.
Uint8 panLevel(float towards) { return Uint8(std::lround(255 * std::min(1.f, 1 + towards))); }

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(size_t cacheBudgetBytes) {
    if (mixerOpen) {
        log::error("sound: the mixer is already open");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::error(std::string("sound: cannot start SDL audio: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);  // a missing decoder shows up as a load error per file
    // The game's sounds are all made at 22,050 Hz: a device at that rate plays them without
    // resampling, and decoded effects take half what they would at 44.1 kHz. 512 samples a
    // buffer keep the latency at 23 ms.
    constexpr int kDeviceRate = 22050;
    constexpr int kBufferSamples = 512;
    if (Mix_OpenAudio(kDeviceRate, MIX_DEFAULT_FORMAT, 2, kBufferSamples) != 0) {
        log::error(std::string("sound: cannot open the audio device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixerOpen = true;
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    audio->cacheBudget_ = cacheBudgetBytes;
    Mix_AllocateChannels(kInitialChannels);
    audio->owner_.assign(kInitialChannels, 0);
    audio->gain_.assign(kInitialChannels, 1);
    audio->paused_.assign(kInitialChannels, 0);
    audio->applyMusicVolume();
    return audio;
}

SdlMixerAudio::SdlMixerAudio() : ahead_(std::make_unique<detail::AheadLoader<OwnedChunk>>(1)) {}

SdlMixerAudio::OwnedChunk& SdlMixerAudio::OwnedChunk::operator=(OwnedChunk&& other) noexcept {
    if (this != &other) {
        if (chunk) Mix_FreeChunk(chunk);
        chunk = other.chunk;
        other.chunk = nullptr;
    }
    return *this;
}

SdlMixerAudio::OwnedChunk::~OwnedChunk() {
    if (chunk) Mix_FreeChunk(chunk);
}

SdlMixerAudio::~SdlMixerAudio() {
    ahead_.reset();  // decodes in flight end (and free what they made) while the mixer is open
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [path, cached] : chunks_) Mix_FreeChunk(cached.chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

Mix_Chunk* SdlMixerAudio::chunkFor(const Request& request) {
    collectPreloaded();
    auto cached = chunks_.find(request.path);
    if (cached != chunks_.end()) {
        cached->second.lastUse = ++uses_;
        return cached->second.chunk;
    }
    detail::AheadLoader<OwnedChunk>::Done ahead;
    Mix_Chunk* chunk = ahead_->take(request.path, ahead) && ahead.ok ? ahead.value.release() : nullptr;
    if (!chunk) chunk = Mix_LoadWAV(request.path.c_str());
    if (!chunk) {
        log::fileError(request.path,
                       "sound effect cannot be decoded: " + request.file + " (" + Mix_GetError() + ")");
        return nullptr;
    }
    chunks_.emplace(request.path, Cached{chunk, ++uses_});
    cachedBytes_ += chunk->alen;
    trimCache(chunk);
    return chunk;
}

bool SdlMixerAudio::sounding(const Mix_Chunk* chunk) const {
    for (int channel = 0; channel < channelCount(); ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
    return false;
}

// Drops least recently played chunks that no channel is sounding until the cache fits its
// budget (or nothing more can go).
void SdlMixerAudio::trimCache(const Mix_Chunk* keep) {
    while (cachedBytes_ > cacheBudget_) {
        auto victim = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            if (it->second.chunk == keep || sounding(it->second.chunk)) continue;
            if (victim == chunks_.end() || it->second.lastUse < victim->second.lastUse) victim = it;
        }
        if (victim == chunks_.end()) return;
        cachedBytes_ -= victim->second.chunk->alen;
        Mix_FreeChunk(victim->second.chunk);
        chunks_.erase(victim);
    }
}

// Effects decoded ahead join the cache (and its budget) as they finish, played or not, so that
// what was read for earlier scenes and never played is let go like any other cold effect.
void SdlMixerAudio::collectPreloaded() {
    for (auto& done : ahead_->takeFinished()) {
        if (!done.ok || chunks_.count(done.key)) continue;
        Mix_Chunk* chunk = done.value.release();
        chunks_.emplace(done.key, Cached{chunk, ++uses_});
        cachedBytes_ += chunk->alen;
    }
    trimCache(nullptr);
}

void SdlMixerAudio::preloadPaths(const std::vector<std::string>& paths) {
    collectPreloaded();
    for (const std::string& path : paths) {
        if (chunks_.count(path)) continue;
        ahead_->enqueue(path, path, [path](OwnedChunk& out, std::string& error) {
            // Decoding converts to the open device's format and touches no channel: it may run
            // beside the mixer thread.
            out.chunk = Mix_LoadWAV(path.c_str());
            if (!out.chunk) error = Mix_GetError();
            return out.chunk != nullptr;
        });
    }
}

// Only this thread starts channels (the mixer thread only ends them), so a channel found free
// here is still free when the effect starts on it.
int SdlMixerAudio::freeChannel() {
    int count = channelCount();
    for (int channel = 0; channel < count; ++channel)
        if (!Mix_Playing(channel)) return channel;  // paused channels count as playing
    if (count >= kMaxChannels) return -1;
    int grown = std::min(count * 2, kMaxChannels);
    Mix_AllocateChannels(grown);
    owner_.resize(grown, 0);
    gain_.resize(grown, 1);
    paused_.resize(grown, 0);
    return count;
}

int SdlMixerAudio::channelVolume(int channel) const {
    return int(std::lround(MIX_MAX_VOLUME * gain_[channel] * getEffectsVolume()));
}

void SdlMixerAudio::startEffect(unsigned id, const Request& request) {
    if (!request.found) return;
    Mix_Chunk* chunk = chunkFor(request);
    if (!chunk) return;
    int channel = freeChannel();
    if (channel < 0) {
        log::warning("sound: all " + std::to_string(kMaxChannels) + " channels are busy, " + request.file +
                     " was not played");
        return;
    }
    // The channel is idle: volume and panning set now apply from the first sample.
    if (owner_[channel]) channels_.erase(owner_[channel]);
    owner_[channel] = id;
    gain_[channel] = request.gain;
    paused_[channel] = 0;
    Mix_Volume(channel, channelVolume(channel));
    Mix_SetPanning(channel, panLevel(-request.pan), panLevel(request.pan));
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        log::error("sound effect cannot be played: " + request.file + " (" + Mix_GetError() + ")");
        owner_[channel] = 0;
        return;
    }
    channels_[id] = channel;
}

int SdlMixerAudio::channelOf(unsigned id) const {
    auto it = channels_.find(id);
    if (it == channels_.end()) return -1;
    int channel = it->second;
    return owner_[channel] == id && Mix_Playing(channel) ? channel : -1;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_HaltChannel(channel);
    channels_.erase(id);
}

void SdlMixerAudio::stopAllEffects() {
    Mix_HaltChannel(-1);
    channels_.clear();
}

void SdlMixerAudio::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_Pause(channel);
    paused_[channel] = 1;
}

void SdlMixerAudio::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    Mix_Resume(channel);
    paused_[channel] = 0;
}

void SdlMixerAudio::pauseAllEffects() {
    Mix_Pause(-1);
    for (int channel = 0; channel < channelCount(); ++channel)
        if (Mix_Playing(channel)) paused_[channel] = 1;
}

void SdlMixerAudio::resumeAllEffects() {
    Mix_Resume(-1);
    std::fill(paused_.begin(), paused_.end(), 0);
}

bool SdlMixerAudio::isEffectPlaying(unsigned id) const {
    int channel = channelOf(id);
    return channel >= 0 && !paused_[channel];
}

void SdlMixerAudio::applyEffectsVolume() {
    for (int channel = 0; channel < channelCount(); ++channel) Mix_Volume(channel, channelVolume(channel));
}

void SdlMixerAudio::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void SdlMixerAudio::startMusic(const Request& request) {
    freeMusic();
    if (!request.found) return;
    // The mixer picks its decoder by the file's extension here and would play past junk at the
    // start; effects are taken only by their first bytes, and music is held to the same rule.
    if (!startsLikeMp3(request.path)) {
        log::fileError(request.path, "background music cannot be decoded: " + request.file + " (not an MP3 file)");
        return;
    }
    music_ = Mix_LoadMUS(request.path.c_str());
    if (!music_) {
        log::fileError(request.path,
                       "background music cannot be decoded: " + request.file + " (" + Mix_GetError() + ")");
        return;
    }
    applyMusicVolume();
    if (Mix_PlayMusic(music_, request.loop ? -1 : 1) != 0) {
        log::error("background music cannot be played: " + request.file + " (" + Mix_GetError() + ")");
        freeMusic();
    }
}

void SdlMixerAudio::stopBackgroundMusic() { freeMusic(); }

void SdlMixerAudio::pauseBackgroundMusic() {
    if (music_) Mix_PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    if (music_) Mix_ResumeMusic();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudio::applyMusicVolume() {
    Mix_VolumeMusic(int(std::lround(MIX_MAX_VOLUME * getBackgroundMusicVolume())));
}

}  // namespace engine
