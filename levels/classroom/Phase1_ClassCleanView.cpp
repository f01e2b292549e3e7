#include "levels/classroom/Phase1_ClassCleanView.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase1_ClassCleanView::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 100);
    storyView = StoryView::create();
    addChild(storyView, 100);

    addSprite("Phase1_ClassCleanView_Bg.png", 512, 384);

    scheduleOnce(&Phase1_ClassCleanView::removeStoryView, 5.5f);
    scheduleOnce(&Phase1_ClassCleanView::EntrySound, 5.8f);
    registerTouchListener();
    TouchOn();
    return true;
}

void Phase1_ClassCleanView::EntrySound(float) {
    audio().playEffect("lets cleanup the classroom first, before we start the classroom fun!.mp3");
}

void Phase1_ClassCleanView::removeStoryView(float) {
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
}

void Phase1_ClassCleanView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
