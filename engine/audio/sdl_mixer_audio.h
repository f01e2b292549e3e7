#pragma once
// The back end that makes sound, with SDL2_mixer: effects are decoded whole into chunks (cached
// per file, within a memory budget) and each plays on a mixer channel of its own; the music
// streams from its file.
// Pitch is not supported by the mixer and is ignored. Works with any SDL audio driver, the
// "dummy" one (no sound card) included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/core/ahead_loader.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudio : public AudioService {
public:
    // Opens the audio device SDL picks (SDL_AUDIODRIVER chooses the driver). Null, after one
    // logged line, when it cannot be opened or another SdlMixerAudio is open (the mixer is
    // process-wide); the caller then keeps the recording back end. Decoded effects are kept
    // until their total size passes the budget; then the least recently played ones that are
    // not sounding are dropped (a single effect larger than the budget is still played). Decoded
    // sound is several times its file (stereo 16-bit at the device's rate): the default, about
    // 95 s of sound at 22,050 Hz, holds the effects of a scene or two, not of the whole game.
    static constexpr size_t kDefaultCacheBytes = size_t(8) << 20;
    static std::unique_ptr<SdlMixerAudio> open(size_t cacheBudgetBytes = kDefaultCacheBytes);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    // Channels start at this count and double, up to the maximum, when all are busy.
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 256;

    // The mixer channel the effect sounds on, or -1 once it has finished, been stopped or was
    // never started (missing file). A later effect on the same channel does not count as it.
    int channelOf(unsigned id) const;
    int channelCount() const { return int(owner_.size()); }
    size_t cachedEffectCount() const { return chunks_.size(); }

    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(unsigned id) const override;

    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

protected:
    void startEffect(unsigned id, const Request& request) override;
    // Decoded on a worker thread; a chunk joins the cache when it is first played.
    void preloadPaths(const std::vector<std::string>& paths) override;
    void startMusic(const Request& request) override;
    void applyMusicVolume() override;
    void applyEffectsVolume() override;

private:
    SdlMixerAudio();
    // A decoded chunk that frees itself unless it is handed to the cache.
    struct OwnedChunk {
        Mix_Chunk* chunk = nullptr;
        OwnedChunk() = default;
        OwnedChunk(OwnedChunk&& other) noexcept : chunk(other.chunk) { other.chunk = nullptr; }
        OwnedChunk& operator=(OwnedChunk&& other) noexcept;
        ~OwnedChunk();
        Mix_Chunk* release() {
            Mix_Chunk* c = chunk;
            chunk = nullptr;
            return c;
        }
    };
    Mix_Chunk* chunkFor(const Request& request);
    void collectPreloaded();
    void trimCache(const Mix_Chunk* keep);
    bool sounding(const Mix_Chunk* chunk) const;
    int freeChannel();
    int channelVolume(int channel) const;
    void freeMusic();

    struct Cached {
        Mix_Chunk* chunk = nullptr;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Cached> chunks_;  // by path, decoded files only
    size_t cachedBytes_ = 0;
    size_t cacheBudget_ = kDefaultCacheBytes;
    uint64_t uses_ = 0;
    std::vector<unsigned> owner_;                          // per channel: id last started on it
    std::vector<float> gain_;                              // per channel: that effect's gain
    // Per channel: paused by us. SDL_mixer keeps its pause as a tick count, which reads as
    // "not paused" when the pause falls in the first millisecond after start-up.
    std::vector<char> paused_;
    std::unordered_map<unsigned, int> channels_;           // id -> channel, while it owns one
    _Mix_Music* music_ = nullptr;
    std::unique_ptr<detail::AheadLoader<OwnedChunk>> ahead_;
};

}  // namespace engine
