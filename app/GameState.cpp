/*
 * Defines the globals with their starting values, the claim that decides which overlay may clear
 * isPopup, and a dump by name. The starting values stand both in the definitions and in reset(),
 * so a new global must be added to both, and to toJson() as well. Nothing here synchronises access
 * between threads.
 */
#include "app/GameState.h"

#include <nlohmann/json.hpp>

int32_t whichLevel = 4;
int32_t whichPaintCategory = 1;
int32_t whichPaintNo = 1;
bool isGameLoaded = false;
float lvlPosY = 0;
bool isfromLevelScreen = false;
bool isPopup = false;
bool isActivityDone = false;
bool isVolumeOff = false;
int32_t whichCountNoCategory = 0;
int32_t whichJigsawCategory = 0;
int32_t whichSpotDiffCategory = 0;
int32_t whichFoodCook = 0;
bool isCookView = false;
bool isFoodCook = false;
bool isBoardPainted = false;
bool isPaintOpen = false;
bool isPhase5DrawingViewOpen = false;

namespace game_state {
namespace {
// Compared but never dereferenced, so it may outlast the overlay it points to.
const void* popupClaimant = nullptr;  // the overlay whose claim on isPopup is the last one
}

void claimPopup(const void* overlay) {
    isPopup = true;
    popupClaimant = overlay;
}

bool releasePopup(const void* overlay) {
    // If A claims and then B claims, A's release returns false and the flag stays set; B's release
    // clears it. The null test matters when there is no claimant: null would otherwise match null
    // and clear a flag some scene had set directly.
    if (!overlay || popupClaimant != overlay) return false;
    popupClaimant = nullptr;
    isPopup = false;
    return true;
}

void reset() {
    // A claim surviving the reset would let an old overlay clear a flag set afterwards.
    popupClaimant = nullptr;
    whichLevel = 4;
    whichPaintCategory = 1;
    whichPaintNo = 1;
    isGameLoaded = false;
    lvlPosY = 0;
    isfromLevelScreen = false;
    isPopup = false;
    isActivityDone = false;
    isVolumeOff = false;
    whichCountNoCategory = 0;
    whichJigsawCategory = 0;
    whichSpotDiffCategory = 0;
    whichFoodCook = 0;
    isCookView = false;
    isFoodCook = false;
    isBoardPainted = false;
    isPaintOpen = false;
    isPhase5DrawingViewOpen = false;
}

nlohmann::json toJson() {
    // The JSON library turns a brace list into an object when each element is a pair starting with
    // a string.
    return {
        {"whichLevel", whichLevel},
        {"whichPaintCategory", whichPaintCategory},
        {"whichPaintNo", whichPaintNo},
        {"isGameLoaded", isGameLoaded},
        {"lvlPosY", lvlPosY},
        {"isfromLevelScreen", isfromLevelScreen},
        {"isPopup", isPopup},
        {"isActivityDone", isActivityDone},
        {"isVolumeOff", isVolumeOff},
        {"whichCountNoCategory", whichCountNoCategory},
        {"whichJigsawCategory", whichJigsawCategory},
        {"whichSpotDiffCategory", whichSpotDiffCategory},
        {"whichFoodCook", whichFoodCook},
        {"isCookView", isCookView},
        {"isFoodCook", isFoodCook},
        {"isBoardPainted", isBoardPainted},
        {"isPaintOpen", isPaintOpen},
        {"isPhase5DrawingViewOpen", isPhase5DrawingViewOpen},
    };
}

}  // namespace game_state
