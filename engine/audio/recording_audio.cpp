/*
 * Answers what would be audible from stored clock times alone. Starting a sound builds a Voice in
 * makeVoice, which stamps the start time and takes the length from a cached decode; effects join a
 * growing list, while music replaces the previous voice. Pause, resume and stop only edit those
 * records, and isPlaying works out the state on each call, so nothing needs updating when a sound
 * runs out.
 */
#include "engine/audio/recording_audio.h"

#include <algorithm>
#include <utility>

#include "engine/audio/mp3_duration.h"
#include "engine/core/log.h"

namespace engine {

RecordingAudio::RecordingAudio(Clock clock) : clock_(std::move(clock)) {}

RecordingAudio::Voice RecordingAudio::makeVoice(const Request& request, const char* kind) {
    Voice voice;
    voice.file = request.file;
    voice.path = request.path;
    voice.found = request.found;
    voice.loop = request.loop;
    voice.time = now();
    if (!voice.found) return voice;
    // Each file is decoded once, as the desktop's mixer would decode it: a file it could not
    // play logs its line here too, and sounds nothing.
    auto checked = checks_.find(voice.path);
    // Failed checks are kept too, so a bad file logs once however often it is requested.
    if (checked == checks_.end()) {
        checked = checks_.emplace(voice.path, decodeMp3(voice.path)).first;
        if (!checked->second.ok)
            log::fileError(voice.path, std::string(kind) + " cannot be decoded: " + voice.file + " (" +
                                           checked->second.error + ")");
    }
    voice.found = checked->second.ok;
    if (voice.found && !voice.loop) voice.duration = checked->second.seconds;
    return voice;
}

void RecordingAudio::startEffect(unsigned id, const Request& request) {
    Effect effect;
    // Fills only the Voice part of the effect; the fields Effect adds are set below.
    static_cast<Voice&>(effect) = makeVoice(request, "sound effect");
    effect.id = id;
    effect.pitch = request.pitch;
    effect.pan = request.pan;
    effect.gain = request.gain;
    effects_.push_back(std::move(effect));
}

void RecordingAudio::startMusic(const Request& request) { music_ = makeVoice(request, "background music"); }

const RecordingAudio::Effect* RecordingAudio::effect(unsigned id) const {
    // The binary search needs ids in ascending order, which appending keeps only while each new id
    // is larger than the last.
    auto it = std::lower_bound(effects_.begin(), effects_.end(), id,
                               [](const Effect& e, unsigned wanted) { return e.id < wanted; });
    return it != effects_.end() && it->id == id ? &*it : nullptr;
}

RecordingAudio::Effect* RecordingAudio::findEffect(unsigned id) {
    return const_cast<Effect*>(std::as_const(*this).effect(id));
}

bool RecordingAudio::isPlaying(const Voice& voice) const {
    if (!voice.found || voice.stopped || voice.paused) return false;
    if (voice.loop || voice.duration < 0) return true;
    // Started at 10 with length 3 and 2 seconds of earlier pauses: at 14 it has played 2 and still
    // sounds, at 15 it has played 3 and is over.
    return now() - voice.time - voice.pausedFor < voice.duration;
}

void RecordingAudio::pause(Voice& voice) {
    // Also keeps a second pause from overwriting pausedAt, which would lose the paused time so
    // far.
    if (!isPlaying(voice)) return;
    voice.paused = true;
    voice.pausedAt = now();
}

void RecordingAudio::resume(Voice& voice) {
    if (!voice.paused || voice.stopped) return;
    voice.paused = false;
    voice.pausedFor += now() - voice.pausedAt;
}

void RecordingAudio::stopEffect(unsigned id) {
    if (Effect* e = findEffect(id)) e->stopped = true;
}

void RecordingAudio::stopAllEffects() {
    for (Effect& e : effects_) e.stopped = true;
}

void RecordingAudio::pauseEffect(unsigned id) {
    if (Effect* e = findEffect(id)) pause(*e);
}

void RecordingAudio::resumeEffect(unsigned id) {
    if (Effect* e = findEffect(id)) resume(*e);
}

void RecordingAudio::pauseAllEffects() {
    for (Effect& e : effects_) pause(e);
}

void RecordingAudio::resumeAllEffects() {
    // Effects paused singly resume too, as a voice does not record which call paused it.
    for (Effect& e : effects_) resume(e);
}

bool RecordingAudio::isEffectPlaying(unsigned id) const {
    const Effect* e = effect(id);
    return e && isPlaying(*e);
}

void RecordingAudio::stopBackgroundMusic() { music_.stopped = true; }
void RecordingAudio::pauseBackgroundMusic() { pause(music_); }
void RecordingAudio::resumeBackgroundMusic() { resume(music_); }

nlohmann::json RecordingAudio::toJson() const {
    nlohmann::json out = AudioService::toJson();
    nlohmann::json& list = out["effects"];
    // Stopped and finished effects are listed as well, with playing false.
    for (const Effect& e : effects_)
        list.push_back({{"id", e.id}, {"file", e.file}, {"time", e.time}, {"playing", isPlaying(e)}});
    return out;
}

}  // namespace engine
