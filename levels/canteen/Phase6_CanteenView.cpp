#include "levels/canteen/Phase6_CanteenView.h"

#include "app/GameState.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

using namespace engine;

bool Phase6_CanteenView::init() {
    if (!GameLayer::init()) return false;
    settingsPanel = setting_penal::create();
    addChild(settingsPanel, 100);
    registerKeyListener();
    computeScaleFactors();
    // The intro is shown on every entry, whichever scene the level was entered from.
    storyView = StoryView::create();
    addChild(storyView, 100);

    addSprite("Phase6_CanteenView_Bg.png", 512, 384);

    scheduleOnce(&Phase6_CanteenView::EntrySound, 6.2f);
    scheduleOnce(&Phase6_CanteenView::removeStoryView, 5.7f);
    registerTouchListener();
    TouchOn();
    return true;
}

void Phase6_CanteenView::EntrySound(float) {
    audio().playEffect(random::uniformInt(1, 2) == 1 ? "0_so what would you like to eat today?.mp3"
                                                     : "0_the kids are hungry! its lunch time!.mp3");
}

void Phase6_CanteenView::removeStoryView(float) {
    if (storyView) storyView->removeFromParent();
    storyView = nullptr;
}

void Phase6_CanteenView::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("LevelScreen");
}
