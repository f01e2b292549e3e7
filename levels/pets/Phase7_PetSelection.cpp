/*
 * Shows the three pets in their houses and turns a touch on one of them into a scene change. init
 * builds the picture and then sets the timing of the opening voice, which depends on whether the
 * story intro covers the scene. onTouchesBegan asks petUnder for a scene name and hands it to the
 * router. The two share background_, whose running action blocks further choices.
 */
#include "levels/pets/Phase7_PetSelection.h"

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/actions/actions.h"
#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"
#include "engine/input/events.h"
#include "shell/StoryView.h"
#include "shell/setting_penal.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;

bool Phase7_PetSelection::init() {
    if (!GameLayer::init()) return false;
    engine::audio().stopAllEffects();
    registerKeyListener();
    computeScaleFactors();
    settingsPanel_ = setting_penal::create();
    // At depth 100 the panel stays above the pets and houses, although these are added after it.
    addChild(settingsPanel_, 100);
    // Copied because the shared flag is cleared further down; both tests in this method must see
    // the same answer.
    const bool fromMap = isfromLevelScreen;
    if (fromMap) {
        storyView_ = StoryView::create();
        addChild(storyView_, 100);
    }
    buildLayout();

    // From the map the voice waits for the intro; back from a care scene it comes at once.
    if (fromMap) {
        // Cleared so that the next visit takes the short branch, unless the flag is set again
        // before it.
        isfromLevelScreen = false;
        scheduleOnce(&Phase7_PetSelection::EntrySound, 6.75f);
        // The overlay goes at 6.25 s and the voice starts at 6.75 s, half a second after the
        // picture is free.
        scheduleOnce(&Phase7_PetSelection::removeStoryView, 6.25f);
    } else {
        scheduleOnce(&Phase7_PetSelection::EntrySound, 0.5f);
    }
    registerTouchListener();
    scheduleUpdate();
    TouchOn();
    return true;
}

// Later sprites draw over earlier ones: each house's front part over its pet.
void Phase7_PetSelection::buildLayout() {
    background_ = addSprite("Phase7_PetSelection_Bg.png", 512, 384);
    engine::Emitter* ambient = engine::Emitter::create("backgroundParticle.plist");
    ambient->setPosition(designPoint(512, 384));
    setDesignScale(ambient);
    addChild(ambient, 0);
    addSprite("Phase7_SelScreen_Shadow.png", 514, 292);
    addSprite("Phase7_SelScreen_CatHouse.png", 148, 361);
    cat_ = addSprite("Phase7_SelScreen_Cat.png", 149, 360);
    addSprite("Phase7_SelScreen_CatHousePart.png", 148, 361);
    addSprite("Phase7_SelScreen_DogHouse.png", 900, 409);
    dog_ = addSprite("Phase7_SelScreen_Dog.png", 839, 392);
    addSprite("Phase7_SelScreen_DogHousePart.png", 900, 409);
    addSprite("Phase7_SelScreen_TutrleHouse.png", 538, 413);
    turtle_ = addSprite("Phase7_SelScreen_Turtle.png", 543, 413);
    addSprite("Phase7_SelScreen_TurtleCry.png", 533, 451);
}

void Phase7_PetSelection::EntrySound(float) {
    engine::audio().playEffect("kids! lets learn about taking care of the class pets!.mp3");
}

void Phase7_PetSelection::removeStoryView(float) {
    if (storyView_) storyView_->removeFromParent();
    // Cleared so that a second call, or a test asking for the view, never meets a removed node.
    storyView_ = nullptr;
}

const char* Phase7_PetSelection::petUnder(Vec2 at) const {
    // Any action on the background counts as the lock, so animating the background for another
    // purpose would also block the pets.
    if (background_->getNumberOfRunningActions() > 0) return nullptr;
    if (cat_->getBoundingBox().containsPoint(at)) return "Phase7_CatView";
    if (dog_->getBoundingBox().containsPoint(at)) return "Phase7_DogView";
    if (turtle_->getBoundingBox().containsPoint(at)) return "Phase7_TurtleView";
    return nullptr;
}

void Phase7_PetSelection::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty()) return;
    const char* careScene = petUnder(firstTouchInLayer(touches));
    if (!careScene) return;
    engine::audio().playEffect("buttons.mp3");
    router::goTo(careScene, 0.5f);
    // The tap lock: a second tap during the fade starts no second change.
    background_->runAction(engine::DelayTime::create(3.0f));
}

// A choice is made when the finger goes down, so moving and lifting it have nothing to do.
void Phase7_PetSelection::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Phase7_PetSelection::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void Phase7_PetSelection::onKeyReleased(int keyCode, Event*) {
    if (keyCode != engine::kKeyBack) return;
    leaveFor("LevelScreen");
}
