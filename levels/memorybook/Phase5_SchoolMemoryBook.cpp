#include "levels/memorybook/Phase5_SchoolMemoryBook.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase5_SchoolMemoryBook::init() {
    if (!GameLayer::init()) return false;
    audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();

    // The panel sits under the book's own pages here; the intro is shown on every entry.
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 5);
    storyView = StoryView::create();
    addChild(storyView, 100);

    addSprite("Phase5_Book.png", 512, 384);

    registerTouchListener();
    scheduleOnce(&Phase5_SchoolMemoryBook::removeStoryView, 4.2f);
    TouchOn();
    return true;
}

void Phase5_SchoolMemoryBook::EntrySound(float) {}

void Phase5_SchoolMemoryBook::removeStoryView(float) {
    isPopup = false;
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
}

void Phase5_SchoolMemoryBook::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
