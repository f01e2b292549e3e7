/*
 * Gives scene layers their shared plumbing: listeners that forward input to the layer's own
 * handlers, sprite placement in 1024 by 768 design coordinates, and the way out to another scene.
 * computeScaleFactors has to run before sprites are added, because until then the factors are 1
 * and nothing is scaled to the window.
 */
#include "app/GameLayer.h"

#include "app/SceneRouter.h"
#include "engine/audio/audio_service.h"
#include "engine/input/events.h"

using namespace engine;

void GameLayer::TouchOn(float) { Director::instance().getEventDispatcher().setEnabled(true); }
void GameLayer::TouchOff(float) { Director::instance().getEventDispatcher().setEnabled(false); }

void GameLayer::registerKeyListener() {
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [this](int code, Event* event) { onKeyReleased(code, event); };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

// A 2048 by 1152 window gives 2 and 1.5, with a mean of 1.75.
void GameLayer::computeScaleFactors() {
    const Size win = Director::instance().getWinSize();
    horizontalFactor = win.width / 1024.0f;
    verticalFactor = win.height / 768.0f;
    meanFactor = (horizontalFactor + verticalFactor) / 2.0f;
}

void GameLayer::registerTouchListener() {
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    // Without this, a gesture the system interrupts would never reach the layer's touch-up code.
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

Sprite* GameLayer::addSprite(const std::string& file, float x, float y, int z, Node* parent) {
    Sprite* sprite = Sprite::create(file);
    // With factors 2 and 1.5, design point (100, 200) becomes (200, 300). Under another parent
    // this counts in that parent's space, so a parent that already has the design scale applies
    // the factors twice.
    sprite->setPosition(designPoint(x, y));
    setDesignScale(sprite);
    (parent ? parent : this)->addChild(sprite, z);
    return sprite;
}

Sprite* GameLayer::addHintArrow(Vec2 at, int z) {
    Sprite* arrow = Sprite::create("commonHint_arrow.png");
    // Unlike addSprite, this takes the position as given, so the caller converts design
    // coordinates first.
    arrow->setPosition(at);
    arrow->setScale(0.5f * horizontalFactor, 0.5f * verticalFactor);
    arrow->setRotation(30);
    arrow->setVisible(false);
    addChild(arrow, z);
    return arrow;
}

Vec2 GameLayer::firstTouchInLayer(const std::vector<Touch*>& touches) const {
    if (touches.empty()) return {};
    return convertToNodeSpace(touches[0]->getLocation());
}

void GameLayer::leaveFor(const std::string& sceneName, float fadeSeconds) {
    audio().stopAllEffects();
    unscheduleUpdate();
    unscheduleAllCallbacks();
    // The router ignores this request while another change is pending; the callbacks cancelled
    // above stay cancelled even then.
    router::goTo(sceneName, fadeSeconds);
}
