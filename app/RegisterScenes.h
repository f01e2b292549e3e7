#pragma once
// Makes every scene of the game known to the router by its class name.
void registerGameScenes();
