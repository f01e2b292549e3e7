#include "levels/diary/Phase3_MyDiary.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase3_MyDiary::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 100);
    storyView = StoryView::create();
    addChild(storyView, 100);

    addSprite("Phase3_MyDiary_Bg.png", 512, 384);

    registerTouchListener();
    scheduleOnce(&Phase3_MyDiary::removeStoryView, 4.2f);
    TouchOn();
    return true;
}

void Phase3_MyDiary::EntrySound(float) { audio().playEffect("Let us decorate the book!.mp3"); }

void Phase3_MyDiary::removeStoryView(float) {
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
    scheduleOnce(&Phase3_MyDiary::EntrySound, 0.5f);
}

void Phase3_MyDiary::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
