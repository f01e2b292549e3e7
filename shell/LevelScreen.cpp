/*
 * Builds the level map as one sliding layer holding the background, houses and decorations, with
 * the back button fixed outside it. Moving a touch drags the layer; a touch that ends near its
 * start is tested against the houses and starts a level. The map position, the chosen level and
 * the first-visit flag are kept outside this class, so they outlast the scene. Taps change scene
 * through one-shot callbacks, which give the button or house time to finish its pulse.
 */
#include "shell/LevelScreen.h"

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"

using namespace engine;

namespace {
// Design-space positions, house 1 first. Some lie above the 768-high view: with a vertical factor
// of 1, house 6 at y 920 comes down to 700 when the map is dragged down by 220.
constexpr Vec2 kHouseAt[LevelScreen::kHouses] = {
    {277, 184}, {723, 256}, {933, 312}, {686, 475}, {898, 741}, {457, 920}, {157, 698}, {148, 397},
};
constexpr int kDecorations = 12;
constexpr Vec2 kDecorationAt[kDecorations] = {
    {726, 500}, {905, 413}, {945, 326}, {681, 415}, {609, 452}, {650, 544},
    {756, 275}, {412, 941}, {122, 752}, {312, 124}, {289, 169}, {332, 131},
};
}  // namespace

bool LevelScreen::init() {
    if (!GameLayer::init()) return false;
    isfromLevelScreen = true;
    audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();

    scrollingLayer = Layer::create();
    addChild(scrollingLayer, 0);
    if (isGameLoaded) {
        scrollingLayer->setPosition(0, lvlPosY);
    } else {
        // The first visit of a run: the map starts lower and glides up into place.
        isGameLoaded = true;
        scrollingLayer->setPosition(0, -kScrollRange);
        // Half a second of waiting and two of gliding: for 2.5 s the map ignores drags and house
        // taps, while the back button still answers.
        scrollingLayer->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(2.0f, Vec2{0, 0})}));
    }
    addMap();

    backButton = addSprite("Setting_2.png", 49, 719, 100);

    registerTouchListener();
    TouchOn();
    return true;
}

void LevelScreen::addMap() {
    addSprite("LevelScreen_Bg.png", 512, 506, 0, scrollingLayer);
    for (int k = 1; k <= kHouses; ++k) {
        const Vec2 at = kHouseAt[k - 1];
        houses[k] = addSprite("LS_House" + std::to_string(k) + ".png", at.x, at.y, 0, scrollingLayer);
    }
    for (int k = 1; k <= kDecorations; ++k) addDecoration(k, kDecorationAt[k - 1]);
}

// k picks both the picture and its movement. The loops use absolute target sizes and positions, so
// repeating them builds up no drift. ScaleTo replaces the sprite's scale, which is why the design
// factors are multiplied in.
void LevelScreen::addDecoration(int k, Vec2 at) {
    Sprite* item = addSprite("LS_MiscObj" + std::to_string(k) + ".png", at.x, at.y, k == 10 ? 1 : 0, scrollingLayer);
    const Vec2 home = item->getPosition();
    const float h = horizontalFactor, v = verticalFactor;

    // Breathing: wider and shorter, then narrower and taller.
    auto squash = [&](float step) {
        item->runAction(RepeatForever::create(Sequence::create({
            ScaleTo::create(step, 1.05f * h, 0.9f * v), ScaleTo::create(step, 0.9f * h, 1.05f * v)})));
    };
    // Hopping: a wait, a quick move up and back down to where it sits.
    auto hop = [&](float wait, float up) {
        // For item 4 a round lasts 1.3 + 0.3 + 0.3 = 1.9 s. The waits differ from item to item, so
        // the hops do not stay in step.
        item->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create(wait),
            MoveTo::create(0.3f, home + Vec2{0, up * v}),
            MoveTo::create(0.3f, home),
        })));
    };
    switch (k) {
        case 1: case 3: case 7: squash(1.0f); break;
        case 8: squash(0.9f); break;
        case 9: squash(1.1f); break;
        case 2: hop(1.0f, 30); break;
        case 4: hop(1.3f, 40); break;
        case 5: hop(1.5f, 30); break;
        case 10: hop(1.2f, 30); break;
        case 12:
            // Swings about its foot.
            item->setAnchorPoint({0.5f, 0});
            // The first swing covers 10 degrees from upright, the later ones 20, each in one
            // second.
            item->runAction(RepeatForever::create(Sequence::create({
                RotateTo::create(1.0f, -10), RotateTo::create(1.0f, 10)})));
            break;
        default: break;  // 6 and 11 stand still
    }
}

void LevelScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchDownPoint = firstTouchInLayer(touches);
    // The button is a child of this layer, so its box is compared with the layer-space point, not
    // with the map-space one used for houses.
    if (backButton->getBoundingBox().containsPoint(touchDownPoint)) {
        TouchOff();
        backButton->runAction(Sequence::create({ScaleTo::create(0.3f, 0.8f), ScaleTo::create(0.3f, 1.0f)}));
        scheduleOnce(&LevelScreen::redirectToMain, 1.0f);
    }
}

void LevelScreen::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const Touch* touch = touches[0];
    touchPointInList = scrollingLayer->convertToNodeSpace(touch->getLocation());
    const Vec2 current = convertToNodeSpace(scrollingLayer->convertToWorldSpace(touchPointInList));
    // The first-visit glide owns the map until it ends.
    if (scrollingLayer->getNumberOfRunningActions() > 0) return;

    // The whole displacement since touch down is added to where the map is now, so within
    // one long drag the map stops following before it reaches the limit. Nothing is clamped.
    const float y = scrollingLayer->getPositionY() + (current.y - touchDownPoint.y);
    // With a vertical factor of 1, a drag from rest stops near -110: the map has moved -110 and
    // the finger's -110 is added again, which reaches -220. A new touch starts from zero
    // displacement and can take the map further.
    if (y < -kScrollRange * verticalFactor || y > 0) return;
    scrollingLayer->setPosition(scrollingLayer->getPosition() + touch->getDelta());
    // The delta carries sideways movement too; the map must slide only up and down.
    scrollingLayer->setPositionX(0);
}

void LevelScreen::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    touchPointInList = scrollingLayer->convertToNodeSpace(touches[0]->getLocation());
    const Vec2 upPoint = firstTouchInLayer(touches);
    const float d = touchDownPoint.distance(upPoint);
    // Saved before the tap test, so drags and taps alike record it.
    lvlPosY = scrollingLayer->getPositionY();
    if (d >= kTapDistance) return;
    if (scrollingLayer->getNumberOfRunningActions() > 0) return;
    // Houses are tested in order: where two overlap, the lower number wins.
    for (int k = 1; k <= kHouses; ++k) {
        if (houses[k]->getBoundingBox().containsPoint(touchPointInList)) {
            chooseHouse(k);
            return;
        }
    }
}

void LevelScreen::chooseHouse(int k) {
    Sprite* house = houses[k];
    audio().playEffect("select level.mp3");
    Emitter* sparkle = Emitter::create("levelSparkle.plist");
    setDesignScale(sparkle);
    sparkle->setPosition(house->getPosition());
    scrollingLayer->addChild(sparkle);
    house->runAction(Sequence::create({ScaleTo::create(0.2f, meanFactor * 1.1f), ScaleTo::create(0.2f, meanFactor)}));
    // Input stays off until the level's creation switches it on again.
    TouchOff();
    // Must be set before the callback runs, because redirectToLevels reads it there. The 0.4 s
    // wait equals the two 0.2 s halves of the house's pulse.
    whichLevel = k;
    router::preloadScene(router::firstSceneOfLevel(k));
    scheduleOnce(&LevelScreen::redirectToLevels, 0.4f);
}

void LevelScreen::redirectToLevels(float) {
    const char* scene = router::firstSceneOfLevel(whichLevel);
    if (!scene) return;
    router::goTo(scene, router::levelOpensWithFade(whichLevel) ? 0.5f : 0);
}

void LevelScreen::redirectToMain(float) { router::goTo("MainScreen", 0.5f); }

void LevelScreen::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    leaveFor("MainScreen");
}
