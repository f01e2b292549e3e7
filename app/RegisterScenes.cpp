/*
 * Fills the router's table with one factory per scene class, so that scenes can be reached by
 * name. Only function addresses are stored here; a scene is built when router::create finds its
 * entry. This has to run before launch, which asks for MainScreen by name and fails without it.
 */
#include "app/RegisterScenes.h"

#include "app/SceneRouter.h"
#include "levels/canteen/Phase6_CanteenView.h"
#include "levels/classroom/Phase1_ClassCleanView.h"
#include "levels/classroom/Phase1_ClassDecorView.h"
#include "levels/diary/Phase3_MyDiary.h"
#include "levels/memorybook/Phase5_SchoolMemoryBook.h"
#include "levels/painting/ChoosePaintLevel.h"
#include "levels/painting/Phase4_Drawing.h"
#include "levels/pets/Phase7_CatView.h"
#include "levels/pets/Phase7_DogView.h"
#include "levels/pets/Phase7_PetSelection.h"
#include "levels/pets/Phase7_TurtleView.h"
#include "levels/playground/Phase8_PlayGroundCleanup.h"
#include "levels/puzzleroom/Phase4_MainRoom.h"
#include "shell/LevelScreen.h"
#include "shell/MainScreen.h"

void registerGameScenes() {
    // Lookup compares strings, so each name must match the router's level and content tables
    // exactly. A misspelt one still compiles and shows up only as a logged error and a scene
    // change that does not happen.
    router::registerScene("MainScreen", &MainScreen::createScene);
    router::registerScene("LevelScreen", &LevelScreen::createScene);
    router::registerScene("Phase8_PlayGroundCleanup", &Phase8_PlayGroundCleanup::createScene);
    router::registerScene("Phase5_SchoolMemoryBook", &Phase5_SchoolMemoryBook::createScene);
    router::registerScene("Phase6_CanteenView", &Phase6_CanteenView::createScene);
    router::registerScene("Phase4_MainRoom", &Phase4_MainRoom::createScene);
    router::registerScene("Phase1_ClassCleanView", &Phase1_ClassCleanView::createScene);
    // Not the first scene of a level, yet it needs an entry too, because goTo finds scenes only in
    // this table.
    router::registerScene("Phase1_ClassDecorView", &Phase1_ClassDecorView::createScene);
    router::registerScene("Phase3_MyDiary", &Phase3_MyDiary::createScene);
    router::registerScene("Phase7_PetSelection", &Phase7_PetSelection::createScene);
    router::registerScene("ChoosePaintLevel", &ChoosePaintLevel::createScene);
    router::registerScene("Phase4_Drawing", &Phase4_Drawing::createScene);
    router::registerScene("Phase7_CatView", &Phase7_CatView::createScene);
    router::registerScene("Phase7_DogView", &Phase7_DogView::createScene);
    router::registerScene("Phase7_TurtleView", &Phase7_TurtleView::createScene);
}
