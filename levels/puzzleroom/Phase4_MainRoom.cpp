#include "levels/puzzleroom/Phase4_MainRoom.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase4_MainRoom::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 100);
    if (isfromLevelScreen) {
        storyView = StoryView::create();
        addChild(storyView, 100);
    }
    // The room takes touches from the start; the intro's flag is dropped here on purpose.
    isPopup = false;
    registerKeyListener();
    computeScaleFactors();

    addSprite("Phase4_MainRoom_Bg.png", 512, 384);

    scheduleOnce(&Phase4_MainRoom::EntrySound, 5.9f);
    if (isfromLevelScreen) {
        isfromLevelScreen = false;
        scheduleOnce(&Phase4_MainRoom::removeStoryView, 5.4f);
    }
    registerTouchListener();
    TouchOn();
    return true;
}

void Phase4_MainRoom::EntrySound(float) {
    if (whichLevel != 7) return;
    audio().playEffect(random::uniformInt(1, 2) == 1 ? "2_Select alphabets or numbers to color them.mp3"
                                                     : "1_Welcome to the art class!.mp3");
}

void Phase4_MainRoom::removeStoryView(float) {
    isPopup = false;
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
}

void Phase4_MainRoom::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
