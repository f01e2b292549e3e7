#pragma once
// Runs the class pets headless on the scene test base: the pet selection and the three care
// scenes are real, the title and the level map are stand-ins. The child's moves of every care
// step are here (picking a tool where it stands now, putting the working point on a target,
// rubbing until a target is gone), so that tests can play a pet's care in full or in part.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "levels/pets/Phase7_CatView.h"
#include "levels/pets/Phase7_DogView.h"
#include "levels/pets/Phase7_PetSelection.h"
#include "levels/pets/Phase7_TurtleView.h"
#include "tests/support/scene_test.h"

namespace pets_test {

using engine::Sprite;
using engine::Vec2;

// The lock each pet's cream puts on the background, and the prompt and burst timings.
inline constexpr float kCatCreamLock = 1.6f, kDogCreamLock = 1.6f, kTurtleCreamLock = 1.5f;

// The helpers are public so that tables of cases can name them.
class PetsTest : public tandelo_test::SceneTest {
public:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("MainScreen");
        standIn("LevelScreen");
        router::registerScene("Phase7_PetSelection", &Phase7_PetSelection::createScene);
        router::registerScene("Phase7_CatView", &Phase7_CatView::createScene);
        router::registerScene("Phase7_DogView", &Phase7_DogView::createScene);
        router::registerScene("Phase7_TurtleView", &Phase7_TurtleView::createScene);
        whichLevel = 8;  // as the level map leaves it
    }

    // The running scene's layer as T, or null.
    template <class T>
    static T* running() {
        engine::Scene* scene = director().getRunningScene();
        return scene ? dynamic_cast<T*>(scene->mainLayer()) : nullptr;
    }
    // Runs the named scene of the level (as the first scene, or at once in place of the one
    // running) and returns its layer.
    template <class T>
    T* start(const char* className) {
        const bool replacing = director().getRunningScene() != nullptr;
        director().runWithScene(router::create(className));
        if (replacing) frames(1);
        return running<T>();
    }
    Phase7_CatView* startCat() { return start<Phase7_CatView>("Phase7_CatView"); }
    Phase7_DogView* startDog() { return start<Phase7_DogView>("Phase7_DogView"); }
    Phase7_TurtleView* startTurtle() { return start<Phase7_TurtleView>("Phase7_TurtleView"); }

    // --- the child's moves ---

    // Touch down on tool k where it stands now.
    void pick(const Phase7_CareFrame* pet, int k) { down(at(pet->tool(k))); }
    // The finger that puts a working point `offset` from it on `target`.
    static Vec2 onto(const Sprite* target, Vec2 offset) { return at(target) - offset; }
    // Rubbing moves on the spot (a little to and fro) until `done`; returns how many it took.
    int rubUntil(Vec2 finger, const std::function<bool()>& done, int limit = 300) {
        int moves = 0;
        while (!done() && moves < limit) {
            move(finger + Vec2{moves % 2 ? 3.0f : -3.0f, 0});
            ++moves;
        }
        return moves;
    }

    // The cream tube onto each wound in turn, from where the tube waits after the last one.
    void creamEach(Phase7_CareFrame* pet, int tool, int wounds, const std::function<Sprite*(int)>& wound, Vec2 point,
                   float lock) {
        for (int i = 1; i <= wounds; ++i) {
            pick(pet, tool);
            const Vec2 finger = onto(wound(i), point);
            move(finger);
            up(finger);
            seconds(lock + 0.1f);
        }
        seconds(0.5f);
    }
    // The dryer over every dust spot in one drag (its air is 100 right of, 180 above the finger).
    void blowEach(Phase7_CareFrame* pet, int tool, int spots, const std::function<Sprite*(int)>& spot) {
        pick(pet, tool);
        Vec2 finger;
        for (int i = 1; i <= spots; ++i) move(finger = onto(spot(i), {100, 180}));
        up(finger);
        seconds(1.7f);
    }

    // The cat's four steps, each one to its end and until its tool is home again.
    void catCream(Phase7_CatView* cat) {
        creamEach(cat, Phase7_CatView::kCream, Phase7_CatView::kWounds, [cat](int i) { return cat->wound(i); }, {-30, 30},
                  kCatCreamLock);
    }
    void catDryer(Phase7_CatView* cat) {
        blowEach(cat, Phase7_CatView::kDryer, Phase7_CatView::kDust, [cat](int i) { return cat->dust(i); });
    }
    void catScissors(Phase7_CatView* cat) {
        for (int i = 1; i <= Phase7_CatView::kThreads; ++i) {
            pick(cat, Phase7_CatView::kScissors);
            move(at(cat->thread(i)));
            up(at(cat->thread(i)));
            seconds(1.3f);
        }
        seconds(0.4f);
    }
    // Calls the table in, then two spoonfuls from the plate to the mouth.
    void catFood(Phase7_CatView* cat) {
        pick(cat, Phase7_CatView::kFood);
        up(at(cat->tool(Phase7_CatView::kFood)));
        seconds(1.1f);
        for (int spoonful = 1; spoonful <= 2; ++spoonful) feedSpoonful(cat);
    }
    void feedSpoonful(Phase7_CatView* cat) {
        down(cat->spoonOnScreen());
        move(cat->spoonOnScreen() + Vec2{1, 0});  // the plate is right under the spoon
        move(kMouth);
        up(kMouth);
        seconds(2.0f);
    }
    static constexpr Vec2 kMouth{546, 451};
    void playCat(Phase7_CatView* cat) {
        catCream(cat);
        catDryer(cat);
        catScissors(cat);
        catFood(cat);
    }

    // The dog's four steps.
    void dogTissue(Phase7_DogView* dog) {
        pick(dog, Phase7_DogView::kTissue);
        for (int i = 1; i <= Phase7_DogView::kTears; ++i)
            rubUntil(onto(dog->tear(i), {-30, 30}), [dog, i] { return dog->tear(i)->getScaleX() == 0; });
        up(at(dog->tool(Phase7_DogView::kTissue)));
        seconds(0.6f);
    }
    void dogCream(Phase7_DogView* dog) {
        creamEach(dog, Phase7_DogView::kCream, Phase7_DogView::kWounds, [dog](int i) { return dog->wound(i); }, {-20, 30},
                  kDogCreamLock);
    }
    void dogDryer(Phase7_DogView* dog) {
        blowEach(dog, Phase7_DogView::kDryer, Phase7_DogView::kDust, [dog](int i) { return dog->dust(i); });
    }
    static constexpr Vec2 kOverTheBowl{770, 300};
    void dogFood(Phase7_DogView* dog) {
        drag(at(dog->tool(Phase7_DogView::kFoodBag)), kOverTheBowl, 10);
        seconds(1.7f);
    }
    void playDog(Phase7_DogView* dog) {
        dogTissue(dog);
        dogCream(dog);
        dogDryer(dog);
        dogFood(dog);
    }

    // The turtle's four steps.
    void openJigsaw(Phase7_TurtleView* turtle) {
        tap(at(turtle->tool(Phase7_TurtleView::kShellRepair)));
        seconds(1.6f);  // the thumbs are on the panel
    }
    void placePiece(Phase7_TurtleView* turtle, int k) { drag(at(turtle->thumb(k)), at(turtle->piece(k)), 10); }
    void turtleShell(Phase7_TurtleView* turtle) {
        openJigsaw(turtle);
        for (int k = 1; k <= Phase7_TurtleView::kPieces; ++k) placePiece(turtle, k);
        seconds(2.1f);  // the page has closed, the loose shell's arrow shows
        drag(at(turtle->looseShell()), at(turtle->shellOnTurtle()), 10);
        seconds(0.7f);
    }
    void turtleCream(Phase7_TurtleView* turtle) {
        pick(turtle, Phase7_TurtleView::kCream);
        const Vec2 finger = onto(turtle->wound(), {-30, 30});
        move(finger);
        up(finger);
        seconds(1.8f);
    }
    void turtleCloth(Phase7_TurtleView* turtle) {
        pick(turtle, Phase7_TurtleView::kCloth);
        for (int i = 1; i <= Phase7_TurtleView::kDirt; ++i)
            rubUntil(onto(turtle->dirt(i), {-30, 30}), [turtle, i] { return turtle->dirt(i)->getScaleX() == 0; });
        up(at(turtle->tool(Phase7_TurtleView::kCloth)));
        seconds(0.6f);
    }
    void turtleThorns(Phase7_TurtleView* turtle) {
        pick(turtle, Phase7_TurtleView::kPlucker);
        Vec2 finger;
        for (int i = 1; i <= Phase7_TurtleView::kThorns; ++i) move(finger = onto(turtle->thorn(i), {0, 30}));
        up(finger);
        seconds(1.1f);
    }
    void playTurtle(Phase7_TurtleView* turtle) {
        turtleShell(turtle);
        turtleCream(turtle);
        turtleCloth(turtle);
        turtleThorns(turtle);
    }

    // Seconds from the last care step to the fade back to the pet selection (4 s, then the
    // 0.5 s fade), and a little more.
    void untilBackAtTheSelection() { seconds(4.6f); }
};

}  // namespace pets_test
