/*
 * Assembles an animated classroom, then reacts to two tap targets, the sound switch and the play
 * button. Most movement is set up once as actions; scheduled callbacks change only the door's
 * picture and the play button's z-order. The switch state is kept outside the class and read while
 * the screen is built, so an earlier choice is shown and applied again. A play tap turns input off
 * and fades to the level map, and the back key stops callbacks and audio before ending the
 * application.
 */
#include "shell/MainScreen.h"

#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/easing.h"
#include "engine/audio/audio_service.h"
#include "engine/core/random.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "engine/skeleton/skeleton.h"
#include "shell/Particle.h"

using namespace engine;

namespace {
constexpr const char* kMusic = "bg_music.mp3";
constexpr float kMusicVolume = 0.2f;

std::string numbered(const char* prefix, int k, const char* suffix) {
    return prefix + std::to_string(k) + suffix;
}
}  // namespace

bool MainScreen::init() {
    if (!GameLayer::init()) return false;
    registerKeyListener();
    computeScaleFactors();

    // The celebration layer is part of every scene's skeleton; the title fires no bursts.
    addChild(::Particle::create(), 100);  // ::, not the engine's particle record
    addClassroom();
    addSoundButton();
    // Needs the button made by the call above, because it sets that button's picture. With sound
    // on, this is also where the music starts.
    applySoundSetting(false);

    // Falls inside the button's jump, which runs from 0.5 to 1.0 s.
    scheduleOnce(&MainScreen::changePlayOrder, 0.75f);
    // The door swaps 6 times in all (one run and 5 repeats), every n seconds, n drawn once.
    const int n = random::uniformInt(4, 9);
    // With n = 4 the swaps come at 4, 8, 12, 16, 20 and 24 s. The number of swaps is even, so the
    // door ends closed.
    schedule(&MainScreen::scheduleOpenDoor, float(n), 5, float(n));

    registerTouchListener();
    TouchOn();
    return true;
}

// Sprites of equal z-order draw in the order they are added, so the order of calls sets the depth:
// each child is in front of its own chair, and the table and book are in front of the children.
void MainScreen::addClassroom() {
    addSprite("MainScreen_Bg.png", 512, 384);

    Emitter* ambient = Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);

    // The play button grows out of nothing and jumps up to its place.
    playButton = addSprite("MainScreen_Play.png", 664, 203);
    playButton->setScale(0);
    playButton->runAction(Sequence::create({
        DelayTime::create(0.5f),
        Spawn::create({ScaleTo::create(0.5f, 1.0f), JumpTo::create(0.5f, designPoint(664, 293), 200, 1)}),
    }));

    addSprite("MainScreen_Teacher.png", 535, 426);
    Sprite* blink = addSprite("MainScreen_Teacher2.png", 535, 426);
    // Hidden at first, or it would cover the other picture for the opening 2 s. After that it
    // shows for 0.2 s in each 2.2 s round.
    blink->setVisible(false);
    blink->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(2.0f), Show::create(), DelayTime::create(0.2f), Hide::create()})));

    door = addSprite("MainScreen_Door_Close.png", 23, 424);

    const Vec2 blocks[2] = {{770, 296}, {263, 304}};
    const Vec2 bags[2] = {{351, 272}, {975, 310}};
    for (int k = 1; k <= 2; ++k) {
        Sprite* block = addSprite(numbered("MainScreen_Blocks_", k, ".png"), blocks[k - 1].x, blocks[k - 1].y);
        // A jump by zero hops in place. The first block waits 1 s and the second 2 s, so they move
        // out of step; the bags do the same.
        block->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create(float(k)), JumpBy::create(1.0f, Vec2{0, 0}, 10, 2)})));
        Sprite* bag = addSprite(numbered("MainScreen_Bag_", k, ".png"), bags[k - 1].x, bags[k - 1].y);
        bag->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create(float(k)), JumpBy::create(2.0f, Vec2{0, 0}, 5, 2)})));
    }

    addSprite("MainScreen_Chair_shadow.png", 530, 96);
    const Vec2 chairs[3] = {{183, 192}, {538, 180}, {901, 193}};
    for (int k = 1; k <= 3; ++k) {
        Sprite* chair = addSprite("MainScreen_Chair.png", chairs[k - 1].x, chairs[k - 1].y);
        addSeatedChild(k, chair->getPosition());
    }

    addSprite("MainScreen_Table.png", 517, 131);
    addSprite("MainScreen_Book.png", 525, 202);

    const Vec2 titleAt = designPoint(521, 663);
    Sprite* title = addSprite("MainScreen_Title.png", 521, 663);
    // One round lasts 1.0 + 0.3 + 0.7 = 2.0 s. The move ends where the title already stands, so
    // only its size changes.
    title->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(1.0f),
        ScaleTo::create(0.3f, 1.3f),
        Spawn::create({ScaleTo::create(0.7f, 1.0f), MoveTo::create(0.7f, titleAt)}),
    })));

    const Vec2 pieces[4] = {{197, 200}, {564, 188}, {900, 205}, {411, 395}};
    for (int k = 1; k <= 4; ++k) addPuzzlePiece(k, designPoint(pieces[k - 1].x, pieces[k - 1].y));
}

// Track 1 plays the first animation once, then loops the queued one. The offset from the chair is
// in layer points and is not scaled.
void MainScreen::addSeatedChild(int k, Vec2 chairPosition) {
    const std::string name = numbered("boy-", k, "");
    Skeleton* child = Skeleton::create(name + ".json", name + ".atlas");
    child->setPosition(chairPosition - Vec2{10, 100});
    child->setScale(0.6f * horizontalFactor, 0.6f * verticalFactor);
    child->setToSetupPose();
    child->clearTrack(0);
    child->setAnimation(1, "idle-eb", false);
    child->addAnimation(1, "idle", true, 0);
    addChild(child, 0);
}

// The target is already in layer points, converted by the caller. The piece waits 1 s at zero
// size, pops up to 1.2 in 0.1 s, then flies home. Three turns of 0.5 s fill the same 1.5 s as the
// move and the shrink, so it lands upright after 2.6 s in all.
void MainScreen::addPuzzlePiece(int k, Vec2 target) {
    Sprite* piece = addSprite(numbered("MainScreen_PuzzlePiece_", k, ".png"), 0, 0);
    piece->setPosition(target.x, 693);
    piece->setScale(0);
    piece->runAction(Sequence::create({
        DelayTime::create(1.0f),
        EaseBackOut::create(ScaleTo::create(0.1f, 1.2f)),
        Spawn::create({
            Repeat::create(RotateBy::create(0.5f, 360), 3),
            MoveTo::create(1.5f, target),
            ScaleTo::create(1.5f, 1.0f),
        }),
    }));
}

void MainScreen::addSoundButton() {
    soundButton = addSprite(isVolumeOff ? "sound-off.png" : "sound-on.png", 60, 0, 10);
    // Measured down from 768, replacing the y of 0 given above: a vertical factor of 0.5 gives 768
    // - 75 = 693.
    soundButton->setPosition(60 * horizontalFactor, 768 - 150 * verticalFactor);
    soundButton->runAction(RepeatForever::create(Sequence::create({
        DelayTime::create(2.5f),
        ScaleTo::create(0.2f, 0.9f * horizontalFactor, 0.9f * verticalFactor),
        ScaleTo::create(0.2f, horizontalFactor, verticalFactor),
    })));
}

// With sound off it returns early, so withClick matters only when sound comes on. The volumes are
// set on the shared audio service, not on this scene.
void MainScreen::applySoundSetting(bool withClick) {
    AudioService& sound = audio();
    if (isVolumeOff) {
        soundButton->setTexture("sound-off.png");
        sound.stopBackgroundMusic();
        sound.setEffectsVolume(0);
        sound.setBackgroundMusicVolume(0);
        return;
    }
    soundButton->setTexture("sound-on.png");
    if (withClick) sound.playEffect("buttons.mp3");
    sound.playBackgroundMusic(kMusic, true);
    sound.setBackgroundMusicVolume(kMusicVolume);
    sound.setEffectsVolume(1.0f);
}

void MainScreen::pulseSoundButton() {
    soundButton->runAction(Sequence::create({
        ScaleTo::create(0.2f, 0.9f * horizontalFactor, 0.9f * verticalFactor),
        ScaleTo::create(0.2f, horizontalFactor, verticalFactor),
    }));
}

void MainScreen::changePlayOrder(float) { playButton->setLocalZOrder(1); }

void MainScreen::scheduleOpenDoor(float) {
    door->setTexture(doorOpen ? "MainScreen_Door_Close.png" : "MainScreen_Door_Open.png");
    doorOpen = !doorOpen;
}

void MainScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || leaving) return;
    const Vec2 at = firstTouchInLayer(touches);

    // The sound switch is tested first; every tap toggles it.
    if (soundButton->getBoundingBox().containsPoint(at)) {
        isVolumeOff = !isVolumeOff;
        applySoundSetting(true);
        pulseSoundButton();
        return;
    }
    // Until the entry animation has grown it, the play button's box is empty.
    if (playButton->getBoundingBox().containsPoint(at)) {
        leaving = true;
        audio().playEffect("success_particle_4.mp3");
        TouchOff();
        // An entry animation still growing the button would compete with the tap's own scaling.
        playButton->stopAllActions();
        playButton->runAction(Sequence::create({ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.5f, 1.0f)}));
        router::goTo("LevelScreen", 0.5f);
    }
}

void MainScreen::onKeyReleased(int keyCode, Event*) {
    if (keyCode != kKeyBack) return;
    unscheduleUpdate();
    unscheduleAllCallbacks();
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    Director::instance().end();
}
