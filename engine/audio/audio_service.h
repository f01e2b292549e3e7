#pragma once
// The sound service: short effects on their own voices and one background music track.
// Back ends (SDL2_mixer, the recording one used headless and in tests) implement the protected
// hooks; this class does what they all share: ids, clamping, finding files and the log line
// for a missing one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AudioService {
public:
    virtual ~AudioService() = default;

    // Returns a non-zero id, unique for the run (across back ends too), even when the file is
    // missing or broken: then one line is logged and nothing plays. `pan` is -1 (left) .. 1
    // (right), `gain` 0..1 multiplies the effects volume; both are clamped.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    // Unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    // Pauses the effects sounding now; effects started afterwards play normally.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // True while the effect is audible: started, not stopped, not finished, not paused.
    virtual bool isEffectPlaying(unsigned id) const = 0;

    // Decodes these effects (content names) ahead of their first play where the back end
    // decodes at all, so that starting one later costs no decoding. Names resolve now; missing
    // files are skipped without a word (their play logs the line).
    void preloadEffects(const std::vector<std::string>& files);

    // Replaces the current music (a missing file stops it, logs one line and plays nothing).
    void playBackgroundMusic(const std::string& file, bool loop = true);
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while the music is audible: false once stopped, paused or (not looping) finished.
    virtual bool isBackgroundMusicPlaying() const = 0;
    // The name last given to playBackgroundMusic ("" before any).
    const std::string& backgroundMusicFile() const { return musicFile_; }

    // Volumes are 0..1 (clamped; NaN counts as 0). The effects volume applies to the effects
    // playing now and to later ones.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // State for dumps: {"music": {"file", "playing", "volume"}, "effects_volume", "effects": [...]}.
    // Back ends that keep no effect history list no effects.
    virtual nlohmann::json toJson() const;

protected:
    // What a back end is asked to play; `path` is the resolved file, `found` false when it could
    // not be opened (the line is logged already).
    struct Request {
        std::string file;
        std::string path;
        bool found = false;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
    };
    virtual void startEffect(unsigned id, const Request& request) = 0;
    // Resolved, readable paths to decode ahead; back ends that decode nothing ignore them.
    virtual void preloadPaths(const std::vector<std::string>& paths) { (void)paths; }
    virtual void startMusic(const Request& request) = 0;
    virtual void applyMusicVolume() = 0;
    virtual void applyEffectsVolume() = 0;

private:
    std::string musicFile_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

// The service in use. Until setAudioService is called this is a recording back end with no clock.
AudioService& audio();
// Chooses the back end at start-up; null restores a fresh recording back end.
void setAudioService(std::unique_ptr<AudioService> service);

// How sound file names ("buttons.mp3") become paths. By default the content lookup of
// engine/render/picture.h (paths::resolve), refusing names that climb out with "..".
using AudioPathResolver = std::function<std::string(const std::string&)>;
void setAudioPathResolver(AudioPathResolver resolver);

// 0..1, NaN as 0.
float clampUnit(float value);

}  // namespace engine
