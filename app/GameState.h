#pragma once
// The shared game state: process-wide globals through which scenes hand choices to each other.
// Nothing persists: every value starts from its initial value in a new process.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

extern int32_t whichLevel;             // selected level, 1..8
extern int32_t whichPaintCategory;     // colouring category chosen in the hub
extern int32_t whichPaintNo;           // colouring picture chosen
extern bool isGameLoaded;              // the level list has been shown before in this run
extern float lvlPosY;                  // remembered vertical position of the level list
extern bool isfromLevelScreen;         // the running level was entered from the level list
extern bool isPopup;                   // an overlay is up; scenes and the settings panel ignore touches
extern bool isActivityDone;            // a puzzle overlay closed after success
extern bool isVolumeOff;               // the title screen's sound switch is off
extern int32_t whichCountNoCategory;   // counting puzzle category
extern int32_t whichJigsawCategory;    // jigsaw category
extern int32_t whichSpotDiffCategory;  // spot-the-difference category
extern int32_t whichFoodCook;          // dish asked for in the canteen
extern bool isCookView;                // the cooking overlay is open
extern bool isFoodCook;                // the dish was cooked
extern bool isBoardPainted;            // the blackboard was painted
extern bool isPaintOpen;               // the blackboard painting overlay is open
extern bool isPhase5DrawingViewOpen;   // the memory-book drawing pad is open

namespace game_state {
// Puts every global back to its initial value (a new run, and tests).
void reset();
// Every global by name, for dumps and `expect global`.
nlohmann::json toJson();

// isPopup on behalf of an overlay. An overlay that sets the flag (or finds it set for itself by
// its host) claims it; when the overlay goes away it releases it, which clears the flag only if
// no newer overlay has claimed it since. So an overlay that leaves with its scene (the back key,
// a quick choice) never leaves the flag set, and never clears a newer overlay's.
void claimPopup(const void* overlay);
// Clears isPopup if `overlay` made the last claim; true when it did.
bool releasePopup(const void* overlay);
}  // namespace game_state
