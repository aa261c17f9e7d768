// Registers every component class of the engine and the game, for the loader and the console.
#pragma once

#include "foundation/RegisterFoundation.h"  // RegisterFoundation: foundation/ may not include this folder

namespace fw {
class ComponentRegistry;

void RegisterProgression(ComponentRegistry& registry);  // progression/
void RegisterClassicRun(ComponentRegistry& registry);   // classic_run/
void RegisterEconomy(ComponentRegistry& registry);      // economy/
void RegisterGodWeapon(ComponentRegistry& registry);    // progression/: god weapon, gods, bag, lottery
void RegisterExperience(ComponentRegistry& registry);   // progression/: experience and level rewards
void RegisterBoxes(ComponentRegistry& registry);        // progression/: treasure boxes
void RegisterGodRun(ComponentRegistry& registry);       // god_run/
void RegisterEndlessRun(ComponentRegistry& registry);  // endless_run/
void RegisterOnline(ComponentRegistry& registry);       // online/: sign-in, leaderboards, telemetry, notice

// All of the above and the engine's own classes; safe to call more than once.
void RegisterGameComponents();
}  // namespace fw
