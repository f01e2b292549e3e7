/*
 * Connects the driver's hooks to the engine's audio, message boxes and text input, and can switch
 * the first two to recording. The audio hook calls engine::audio() each time it is used and keeps
 * no reference to a service.
 */
#include "tools/driver/engine_hooks.h"

#include <memory>

#include "engine/audio/audio_service.h"
#include "engine/audio/recording_audio.h"
#include "engine/core/director.h"
#include "engine/render/picture.h"
#include "engine/ui/message_box.h"
#include "engine/ui/text_field.h"

namespace tandelo::driver {

// Sets only these five hooks; others in the struct keep their values.
void addEngineHooks(Hooks& hooks) {
    hooks.audio = [] { return engine::audio().toJson(); };
    hooks.messages = [] {
        nlohmann::json list = nlohmann::json::array();
        for (const engine::MessageBoxRecord& box : engine::shownMessageBoxes())
            list.push_back({{"title", box.title}, {"text", box.text}});
        return list;
    };
    hooks.typeText = [](const std::string& text) { return engine::textinput::insertText(text); };
    hooks.closeKeyboard = [] { return engine::textinput::closeKeyboard(); };
    hooks.deleteBackward = [] { return engine::textinput::deleteBackward(); };
}

void useHeadlessServices() {
    // The recorder takes its time from the director, the same clock as a dump's "time".
    engine::setAudioService(
        std::make_unique<engine::RecordingAudio>([] { return engine::Director::instance().getTotalTime(); }));
    engine::setMessageBoxMode(engine::MessageBoxMode::Record);
}

}  // namespace tandelo::driver
