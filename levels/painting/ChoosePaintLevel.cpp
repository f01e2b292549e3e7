#include "levels/painting/ChoosePaintLevel.h"

#include "engine/input/events.h"

bool ChoosePaintLevel::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();
    addSprite("CV_TransparentBG.png", 512, 384);
    TouchOn();
    return true;
}

void ChoosePaintLevel::onKeyReleased(int keyCode, engine::Event*) {
    if (keyCode == engine::kKeyBack) leaveFor("Phase4_MainRoom");
}
