// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map and level, as the game binary runs them. Every frame the visits to
// the counter and the station's steps are watched; at the end the dish on the tray, the
// counter, the voices, the bursts and the globals are checked, so a script that only looks
// right (its `expect` lines pass) but skips a step fails here.
#include "canteen_fixture.h"
#include "engine/ui/progress_bar.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace canteen_test {
namespace {

const std::vector<std::string> kStationVoices = {
    "Turn on the gas stove.mp3",          "Start adding the ingredients into the pan.mp3",
    "lets mix this up.mp3",               "ok, now lets add some toppings.mp3",
    "some cheese!.mp3",                   "get it ready to serve!.mp3"};

struct Visit {
    engine::RefPtr<Phase6_CanteenView> counter;
    engine::RefPtr<Station> station;
    std::vector<int> steps;  // each step the station was seen in, in order
    // Each picture the bubble, the patty and the cheese block were seen with, in order.
    std::vector<std::string> bubble, patty, cheese;
};

void noteChange(std::vector<std::string>& seen, const std::string& now) {
    if (seen.empty() || seen.back() != now) seen.push_back(now);
}

class ScenarioTest : public CanteenTest {
protected:
    void SetUp() override {
        CanteenTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
        visits.clear();
        burstsBeforeLevel = -1;
    }
    void TearDown() override {
        visits.clear();
        CanteenTest::TearDown();
    }

    int runScript(const std::string& name, std::string& messages) {
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_canteen/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        engine::Scene* scene = director().getRunningScene();
        auto* seen = scene ? dynamic_cast<Phase6_CanteenView*>(scene->mainLayer()) : nullptr;
        if (!seen) return;
        if (burstsBeforeLevel < 0) burstsBeforeLevel = bursts();  // the title screen has one
        if (visits.empty() || visits.back().counter.get() != seen) visits.push_back({seen, {}, {}});
        Visit& visit = visits.back();
        counter = seen;
        if (seen->bubble()->isVisible()) noteChange(visit.bubble, pictureOf(seen->bubblePicture()));
        if (Station* s = station()) {
            visit.station = s;
            if (visit.steps.empty() || visit.steps.back() != s->step()) visit.steps.push_back(s->step());
            noteChange(visit.patty, pictureOf(s->patty()));
            noteChange(visit.cheese, pictureOf(s->cheeseBlock()));
        }
    }

    // The station's voices in the order they were played.
    std::vector<std::string> stationVoices() const {
        std::vector<std::string> voices;
        for (const auto& effect : sound->effects())
            for (const std::string& v : kStationVoices)
                if (effect.file == v) voices.push_back(v);
        return voices;
    }

    // What a finished visit leaves: the dish on the tray and on the counter.
    void expectDish(const Visit& visit, int dish, int food, int dressing) {
        const Station* s = visit.station.get();
        ASSERT_TRUE(s);
        const bool sandwich = dish == 2;
        EXPECT_EQ(visit.steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        const std::string dishPicture = "Phase6_FoodCook" + std::to_string(dish) + ".png";
        EXPECT_EQ(visit.bubble, (std::vector<std::string>{"Phase6_CanteenFood" + std::to_string(food) + ".png", dishPicture}));
        EXPECT_EQ(visit.patty, (std::vector<std::string>{"Phase6_Tikki1.png", "Phase6_Tikki2.png"}));
        EXPECT_EQ(visit.cheese, (std::vector<std::string>{"Phase6_cheese0.png", "Phase6_cheese1.png", "Phase6_cheese2.png"}));
        EXPECT_EQ(pictureOf(s->patty()), "Phase6_Tikki2.png");
        EXPECT_EQ(pictureOf(s->bottomBun()), sandwich ? "Phase6_BreadBottom.png" : "Phase6_BurgerBottom.png");
        EXPECT_EQ(pictureOf(s->topBun()), sandwich ? "Phase6_BreadTop.png" : "Phase6_BurgerTop.png");
        EXPECT_EQ(s->topBun()->getPosition(), sandwich ? Vec2(498, 298) : Vec2(485, 342));
        EXPECT_TRUE(s->bunPatty()->isVisible());
        EXPECT_FALSE(s->platePatty()->isVisible());
        EXPECT_EQ(s->chosenDressing(), dressing);
        for (int k = 1; k <= Station::kDressings; ++k) {
            EXPECT_EQ(pictureOf(s->dressing(k)), "Phase6_DressingUse" + std::to_string(dressing) + ".png");
            EXPECT_EQ(s->dressing(k)->getOpacity(), 255);
        }
        for (int k = 1; k <= 2; ++k) EXPECT_EQ(s->sauceBar(k)->getPercentage(), 100);
        for (int k = 1; k <= Station::kCrumbs; ++k) EXPECT_EQ(s->crumb(k)->getOpacity(), 255);
        EXPECT_EQ(pictureOf(s->cheeseBlock()), "Phase6_cheese2.png");
        EXPECT_EQ(s->closeButton()->getOpacity(), Station::kCloseUsed);
        for (int k : {4, 5}) EXPECT_EQ(s->tool(k)->getOpacity(), Station::kToolUsed);
        EXPECT_EQ(s->grater()->getOpacity(), Station::kToolUsed);

        const Phase6_CanteenView* c = visit.counter.get();
        EXPECT_EQ(c->requestedFood(), food);
        EXPECT_EQ(pictureOf(c->servedFood()), "Phase6_CanteenFood" + std::to_string(food) + ".png");
        EXPECT_TRUE(c->cookedDish()->isVisible());
        EXPECT_EQ(pictureOf(c->cookedDish()), dishPicture);
    }

    void expectNoProblems() {
        if (!haveContent) return;
        for (const auto& problem : engine::log::problems()) ADD_FAILURE() << problem.message;
    }

    std::vector<Visit> visits;
    int burstsBeforeLevel = -1;
};

TEST_F(ScenarioTest, TheBurgerIsServedCookedAndAssembledFromTheMapBackToTheMap) {
    std::string messages;
    ASSERT_EQ(runScript("burger.txt", messages), tandelo::driver::kStatusOk) << messages;
    ASSERT_EQ(visits.size(), 1u);
    expectDish(visits[0], 1, 1, 5);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(whichFoodCook, 1);
    EXPECT_FALSE(isCookView);
    EXPECT_FALSE(isFoodCook);
    EXPECT_EQ(stationVoices(), kStationVoices);
    EXPECT_EQ(played("lets cook some yummy burger!.mp3"), 1);
    EXPECT_EQ(played("lets make cheesy sandwitch.mp3"), 0);
    // Served, knob, oil, salt, pepper, patty, dressing, two sauces, the top, the dish.
    EXPECT_EQ(bursts() - burstsBeforeLevel, 11);
    EXPECT_EQ(played("toolPick.mp3"), 8);       // the oil twice
    EXPECT_EQ(played("tool_fly_back.mp3"), 1);  // the oil let go away from the pan
    EXPECT_EQ(played("buttons.mp3"), 2);        // next and close; the disabled ones are silent
    EXPECT_EQ(played("put_salt.mp3"), 2);
    expectNoProblems();
}

TEST_F(ScenarioTest, TheSandwichIsPlayedOnALaterVisitAfterLeavingWhileCooking) {
    std::string messages;
    ASSERT_EQ(runScript("sandwich.txt", messages), tandelo::driver::kStatusOk) << messages;
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0].steps, (std::vector<int>{0, 1}));
    EXPECT_FALSE(visits[0].counter->cookedDish()->isVisible());
    expectDish(visits[1], 2, 3, 7);
    EXPECT_EQ(runningScene(), "LevelScreen");
    EXPECT_EQ(whichFoodCook, 2);
    EXPECT_FALSE(isCookView);
    // The first visit spoke two of the station's voices; the second all six.
    std::vector<std::string> expected(kStationVoices.begin(), kStationVoices.begin() + 2);
    expected.insert(expected.end(), kStationVoices.begin(), kStationVoices.end());
    EXPECT_EQ(stationVoices(), expected);
    EXPECT_EQ(played("lets cook some yummy burger!.mp3"), 1);
    EXPECT_EQ(played("lets make cheesy sandwitch.mp3"), 1);
    // The first visit: served and knob; the second: as the burger, with two dressings chosen.
    EXPECT_EQ(bursts() - burstsBeforeLevel, 2 + 12);
    EXPECT_EQ(played("tool_fly_back.mp3"), 0);
    expectNoProblems();
}

}  // namespace
}  // namespace canteen_test
