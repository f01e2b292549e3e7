#pragma once
// The back end used headless and in tests: plays nothing and keeps everything it was asked to
// do, timed by a clock the owner supplies (the frame time), so dumps and tests can read it.
//
// It decodes each sound file once with libmpg123, the decoder the desktop's mixer uses: a file
// that cannot be decoded logs one line and sounds nothing, as on the desktop, and a one-shot
// sound ends after its decoded length. Paused time does not count towards the length.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_service.h"
#include "engine/audio/mp3_duration.h"

namespace engine {

class RecordingAudio : public AudioService {
public:
    using Clock = std::function<double()>;
    // No clock means time stands still at 0.
    explicit RecordingAudio(Clock clock = {});
    void setClock(Clock clock) { clock_ = std::move(clock); }
    double now() const { return clock_ ? clock_() : 0.0; }

    // One sound the service was asked to start: an effect or the music.
    struct Voice {
        std::string file;       // as the game named it
        std::string path;       // as resolved
        bool found = false;     // false: missing, unreadable or not decodable; nothing sounded
        bool loop = false;
        double time = 0;        // clock time when it started
        double duration = -1;   // seconds; negative when unknown
        bool stopped = false;
        bool paused = false;
        double pausedAt = 0;    // clock time of the current pause
        double pausedFor = 0;   // total of earlier pauses
    };
    struct Effect : Voice {
        unsigned id = 0;
        float pitch = 1, pan = 0, gain = 1;
    };

    // Every effect played so far, oldest first.
    const std::vector<Effect>& effects() const { return effects_; }
    // Null for an id this back end never handed out.
    const Effect* effect(unsigned id) const;
    // The last music asked for (file "" before any).
    const Voice& music() const { return music_; }
    // Audible now: found, not stopped, not paused and, unless looping, not past its length.
    bool isPlaying(const Voice& voice) const;
    // The effect's loudness now: its gain times the effects volume.
    float effectiveVolume(const Effect& effect) const { return effect.gain * getEffectsVolume(); }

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
    bool isBackgroundMusicPlaying() const override { return isPlaying(music_); }

    nlohmann::json toJson() const override;

protected:
    void startEffect(unsigned id, const Request& request) override;
    void startMusic(const Request& request) override;
    void applyMusicVolume() override {}
    void applyEffectsVolume() override {}  // effective volumes are computed when read

private:
    // `kind` names the sound in its line: "sound effect" or "background music".
    Voice makeVoice(const Request& request, const char* kind);
    Effect* findEffect(unsigned id);
    void pause(Voice& voice);
    void resume(Voice& voice);

    Clock clock_;
    std::vector<Effect> effects_;  // ids ascending: the id counter only grows
    Voice music_;
    std::unordered_map<std::string, Mp3Check> checks_;  // by path: each file is decoded once
};

}  // namespace engine
