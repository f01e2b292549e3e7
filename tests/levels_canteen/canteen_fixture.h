#pragma once
// Runs the canteen headless on the scene test base, with stand-ins for the title and the level
// map, and the child's moves of every step: serving the right food, turning the knob, carrying
// each tool onto the pan or the bun, the dressing panel's buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "app/SceneRouter.h"
#include "engine/core/director.h"
#include "engine/core/log.h"
#include "engine/core/sprite.h"
#include "engine/input/events.h"
#include "engine/render/picture.h"
#include "engine/skeleton/skeleton.h"
#include "levels/canteen/Phase6_CanteenView.h"
#include "levels/canteen/Phase6_CookView.h"
#include "tests/support/scene_test.h"

namespace canteen_test {

using engine::Vec2;
using Station = Phase6_CookView;

// Seconds, on the counter's clock: the station is added 3.0 s after serving and slides in for 1.0 s.
inline constexpr float kStationOpens = 3.0f;
inline constexpr float kStationIn = 1.0f;

inline bool near(Vec2 a, Vec2 b, float tolerance = 1) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// Which draggable a test means (the station's carried numbers, plus the knob).
enum class Thing { Knob, Oil, Salt, Pepper, Patty, Sauce1, Sauce2, Grater };
inline const char* nameOf(Thing t) {
    static const char* names[] = {"knob", "oil", "salt", "pepper", "patty", "sauce 1", "sauce 2", "grater"};
    return names[int(t)];
}

class CanteenTest : public tandelo_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        standIn("MainScreen");
        standIn("LevelScreen");
        router::registerScene("Phase6_CanteenView", &Phase6_CanteenView::createScene);
        whichLevel = 3;  // as the level map leaves it
    }

    void TearDown() override {
        counter = {};
        SceneTest::TearDown();
    }

    // Runs the counter as the first scene and keeps its layer.
    void start() {
        director().runWithScene(Phase6_CanteenView::createScene());
        counter = dynamic_cast<Phase6_CanteenView*>(director().getRunningScene()->mainLayer());
        ASSERT_TRUE(counter);
    }
    // The same, with the request drawn again until it is this food and this dish.
    void startWith(int food, int dish) {
        start();
        for (int tries = 0; tries < 200 && (counter->requestedFood() != food || whichFoodCook != dish); ++tries)
            counter->genRandomNo();
        ASSERT_EQ(counter->requestedFood(), food);
        ASSERT_EQ(whichFoodCook, dish);
    }

    // The cooking station over the counter, or null.
    Station* station() const {
        if (!counter) return nullptr;
        for (const auto& child : counter->getChildren())
            if (auto* s = dynamic_cast<Station*>(child.get())) return s;
        return nullptr;
    }

    Vec2 dropCentre() const {
        const engine::Rect r = counter->dropSquare();
        return {r.midX(), r.midY()};
    }
    // Carries the finger from `from` towards `to` in ten moves, stopping as soon as `taken`
    // says the thing was taken (then `doneAt` is the clock of that frame), and lifts it.
    template <class Taken>
    void carry(Vec2 from, Vec2 to, Taken taken) {
        down(from);
        Vec2 finger = from;
        for (int i = 1; i <= 10; ++i) {
            finger = from + (to - from) * (float(i) / 10.0f);
            move(finger);
            if (taken()) {
                doneAt = director().getTotalTime();
                break;
            }
        }
        up(finger);
    }
    // Serves the requested food (the story may still be up: the counter takes food anyway).
    void serve() {
        carry(at(counter->food(counter->requestedFood())), dropCentre(), [] { return isCookView; });
        ASSERT_TRUE(isCookView);
    }
    // Serves and waits until the station has slid in.
    void openStation() {
        serve();
        until(float(doneAt) + kStationOpens + kStationIn + 0.05f);
        ASSERT_TRUE(station());
        ASSERT_EQ(station()->getPositionX(), 0);
    }

    // --- the station's things ---

    engine::Sprite* sprite(Thing t) const {
        Station* s = station();
        switch (t) {
            case Thing::Knob: return s->knob();
            case Thing::Oil: return s->tool(1);
            case Thing::Salt: return s->tool(2);
            case Thing::Pepper: return s->tool(3);
            case Thing::Patty: return s->platePatty();
            case Thing::Sauce1: return s->tool(4);
            case Thing::Sauce2: return s->tool(5);
            case Thing::Grater: return s->grater();
        }
        return nullptr;
    }
    // Where the thing must go: the pan's centre or the drop square's centre on the bun.
    Vec2 targetOf(Thing t) const {
        if (t <= Thing::Pepper) return at(station()->pan());
        const engine::Rect r = station()->servingDropSquare();
        return {r.midX(), r.midY()};
    }
    // Carries it from where it stands to its target, lifting the finger once it is taken;
    // the knob is tapped. `doneAt` is the clock of the frame it was used in.
    void use(Thing t) {
        if (t == Thing::Knob) {
            down(at(sprite(t)));
            doneAt = director().getTotalTime();
            up(at(sprite(t)));
            return;
        }
        Station* s = station();
        carry(at(sprite(t)), targetOf(t), [s] { return !s->isDragging(); });
    }

    // The panel's buttons and thumbnails, where they stand.
    void tapNode(const engine::Node* node) { tap(at(node)); }

    // Plays the station from the moment step `from` can start up to the moment step `target`
    // can start (after the previous step has counted and its thing has come in), the way the
    // scenario scripts do. Target 8 plays the grater too (the dish is being finished).
    void playUntilStep(int target, int from = 0) {
        Station* s = station();
        ASSERT_TRUE(s);
        auto plays = [&](int step) { return from <= step && target > step; };
        if (plays(0)) { use(Thing::Knob); seconds(0.3f); }
        if (plays(1)) { use(Thing::Oil); seconds(2.25f); }
        if (plays(2)) { use(Thing::Salt); seconds(2.25f); }
        if (plays(3)) {
            // The flip starts 5.0 s after the pepper; the tray is in 3.5 s after browning (3.4 s).
            use(Thing::Pepper);
            seconds(5.0f + 3.4f + 3.55f);
        }
        if (plays(4)) {
            use(Thing::Patty);
            seconds(0.85f);  // the panel drops in
            tapNode(s->thumbnail(2));
            tapNode(s->closeButton());
            seconds(0.85f);  // the step counts at 0.5 s, the panel is gone at 0.8 s
        }
        if (plays(5)) { use(Thing::Sauce1); seconds(1.55f); }
        if (plays(6)) { use(Thing::Sauce2); seconds(2.55f); }  // the grater is in at 2.5 s
        if (plays(7)) use(Thing::Grater);
        ASSERT_EQ(s->step(), std::min(target, 7)) << "the helpers did not reach the step";
    }
    // Plays the whole station, until the frame after it removed itself (the counter has seen
    // the hand-back then, and `doneAt` is that frame's clock). The station goes 8 s after the
    // grater: the cheese and the top for 6 s, the slide out for 2 s.
    void playStation() {
        playUntilStep(8);
        for (int i = 0; i < 9 * 60 && station(); ++i) frames(1);
        ASSERT_EQ(station(), nullptr);
        frames(1);
        doneAt = director().getTotalTime();
    }

    // The file a sprite shows ("" when it has none).
    static std::string pictureOf(const engine::Sprite* sprite) {
        return sprite->getPicture() ? sprite->getPicture()->fileName() : "";
    }

    // The animation playing on the child's track 1 and what is queued after it.
    std::vector<std::string> childTrack() const {
        std::vector<std::string> names;
        const engine::AnimationState& state = counter->child()->state();
        if (const engine::TrackEntry* e = state.current(1)) names.push_back(e->animation->name);
        for (const auto& q : state.queued(1)) names.push_back(q);
        return names;
    }

    engine::RefPtr<Phase6_CanteenView> counter;
    double doneAt = 0;  // see carry, use and playStation
};

}  // namespace canteen_test
