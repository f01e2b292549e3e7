#include "levels/pets/Phase7_PetSelection.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase7_PetSelection::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 100);
    const bool fromMap = isfromLevelScreen;
    if (fromMap) {
        storyView = StoryView::create();
        addChild(storyView, 100);
    }

    addSprite("Phase7_PetSelection_Bg.png", 512, 384);

    // From the map the voice waits for the intro; back from a care scene it comes at once.
    if (fromMap) {
        isfromLevelScreen = false;
        scheduleOnce(&Phase7_PetSelection::EntrySound, 6.75f);
        scheduleOnce(&Phase7_PetSelection::removeStoryView, 6.25f);
    } else {
        scheduleOnce(&Phase7_PetSelection::EntrySound, 0.5f);
    }
    registerTouchListener();
    TouchOn();
    return true;
}

void Phase7_PetSelection::EntrySound(float) {
    audio().playEffect("kids! lets learn about taking care of the class pets!.mp3");
}

void Phase7_PetSelection::removeStoryView(float) {
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
}

void Phase7_PetSelection::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
