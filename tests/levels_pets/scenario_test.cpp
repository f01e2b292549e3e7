// The scenario scripts under scenarios/, run by the headless driver's runner against the real
// title screen, level map, pet selection and care scenes, as the game binary runs them. Each
// frame the scene, the pet's face and its steps are watched, so a script that only reaches the
// right scenes (its `expect` lines pass) but skips a step fails here.
#include <set>

#include "engine/render/picture.h"
#include "pets_fixture.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"
#include "tools/driver/runner.h"

namespace pets_test {
namespace {

struct Expected {
    const char* script;
    const char* careScene;
    std::vector<std::string> prompts;  // the pet's prompts, in the order they must be heard
    std::set<std::string> faces;       // every lips picture that must show
    const char* petSound;              // null: none
    int smallBursts;                   // -1: not counted (bursts due together come as one)
};

class ScenarioTest : public PetsTest {
protected:
    void SetUp() override {
        PetsTest::SetUp();
        router::registerScene("MainScreen", &MainScreen::createScene);
        router::registerScene("LevelScreen", &LevelScreen::createScene);
        whichLevel = 4;  // as a new run starts: the map sets it
    }

    int runScript(const std::string& name, std::string& messages) {
        scenes.clear();
        faces.clear();
        mostSteps = 0;
        director().runWithScene(MainScreen::createScene());
        return SceneTest::runScript("tests/levels_pets/scenarios/" + name, messages, [this] { watch(); });
    }

    void watch() {
        const std::string now = runningScene();
        if (scenes.empty() || scenes.back() != now) scenes.push_back(now);
        if (auto* care = running<Phase7_CareFrame>()) {
            if (const engine::Picture* lips = care->lips()->getPicture()) faces.insert(lips->fileName());
            mostSteps = std::max(mostSteps, care->stepsCompleted());
        }
    }

    // The files of `wanted` as they were played, in order.
    std::vector<std::string> playedOf(const std::vector<std::string>& wanted) const {
        std::vector<std::string> out;
        for (const auto& effect : sound->effects())
            if (std::find(wanted.begin(), wanted.end(), effect.file) != wanted.end()) out.push_back(effect.file);
        return out;
    }

    std::vector<std::string> scenes;
    std::set<std::string> faces;
    int mostSteps = 0;
};

TEST_F(ScenarioTest, EachPetIsCaredForToTheEndAndTheSelectionFollows) {
    const Expected pets[] = {
        {"cat.txt", "Phase7_CatView",
         {"ohh poor cat! she needs your help!.mp3", "2_lets clean it up!.mp3", "3_now, lets remove these!.mp3",
          "4_the cat is hungry! feed her some healthy food!.mp3", "open your mouth kitty!.mp3",
          "perfect! you took good care of the kitty cat!.mp3"},
         {"Phase7_Cat_LipsNormal.png", "Phase7_Cat_LipsSad.png", "Phase7_Cat_LipsHappy.png", "Phase7_Cat_LipsOpen.png",
          "Phase7_Cat_LipsClose.png"},
         "meeow.mp3", 7},
        {"dog.txt", "Phase7_DogView",
         {"ohh poor doggy! he needs your help!.mp3", "1_let us wipe up his tears first..mp3",
          "2_apply some cream over his injuries.mp3", "3_lets clean him up now!.mp3",
          "4_the doggy is hungry! let us feed him some dog food..mp3", "great job! you took good care of the doggy!.mp3"},
         {"Phase7_Dog_LipsNormal.png", "Phase7_Dog_LipsSad.png", "Phase7_Dog_LipsHappy.png"},
         "dog_sound.mp3", 6},
        {"turtle.txt", "Phase7_TurtleView",
         {"1_fix the turtle's shell.mp3", "2_apply some cream on the injuries.mp3", "3_now, lets clean you up!.mp3",
          "good! the turtle looks clean now!.mp3", "well done! you took good care of the turtle!.mp3"},
         {"Phase7_Turtle_LipsNormal.png", "Phase7_Turtle_LipsSad.png", "Phase7_Turtle_LipsHappy.png",
          "Phase7_Turtle_LipsPain.png"},
         nullptr, -1},
    };
    for (const Expected& pet : pets) {
        SCOPED_TRACE(pet.script);
        TearDown();
        SetUp();
        std::string messages;
        ASSERT_EQ(runScript(pet.script, messages), tandelo::driver::kStatusOk) << messages;
        EXPECT_EQ(scenes, (std::vector<std::string>{"MainScreen", "LevelScreen", "Phase7_PetSelection", pet.careScene,
                                                    "Phase7_PetSelection"}));
        EXPECT_EQ(mostSteps, Phase7_CareFrame::kCompleting);
        EXPECT_EQ(faces, pet.faces);
        EXPECT_EQ(playedOf(pet.prompts), pet.prompts);
        EXPECT_EQ(played("kids! lets learn about taking care of the class pets!.mp3"), 2) << "from the map and back";
        EXPECT_EQ(played("success_particle_1.mp3"), 1);
        if (pet.smallBursts >= 0) {
            EXPECT_EQ(bursts(), pet.smallBursts + 1) << "and the map's one";
        }
        for (const char* sound : {"meeow.mp3", "dog_sound.mp3"})
            EXPECT_EQ(played(sound), pet.petSound && std::string(sound) == pet.petSound ? 1 : 0) << sound;
        if (haveContent) {
            EXPECT_EQ(problems(), "");
        }
    }
}

TEST_F(ScenarioTest, ChosenDuringTheIntroLeftMidCareAndVisitedAgain) {
    std::string messages;
    ASSERT_EQ(runScript("intro_and_back.txt", messages), tandelo::driver::kStatusOk) << messages;
    EXPECT_EQ(scenes, (std::vector<std::string>{"MainScreen", "LevelScreen", "Phase7_PetSelection", "Phase7_CatView",
                                                "Phase7_PetSelection", "Phase7_CatView", "Phase7_PetSelection",
                                                "LevelScreen"}));
    EXPECT_FALSE(isPopup);
    // The intro left before its end: the voice about the class pets came only back from the cat.
    EXPECT_EQ(startTimes("kids! lets learn about taking care of the class pets!.mp3").size(), 2u);
    EXPECT_EQ(played("2_lets clean it up!.mp3"), 1) << "the dryer was picked once";
}

}  // namespace
}  // namespace pets_test
