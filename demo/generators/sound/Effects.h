// The demo game's sound effects, each a recipe that returns its samples.
#pragma once

#include <string>
#include <vector>

#include "sound/Synth.h"

namespace kelvast::demo {

struct TEffect {
  std::string Name;  // the file name without extension
  TSignal (*Make)();
};

// Menu and system sounds.
std::vector<TEffect> SystemEffects();
// Battle sounds.
std::vector<TEffect> BattleEffects();
// Sounds of the map: doors, chests, water, steps, magic.
std::vector<TEffect> FieldEffects();

}  // namespace kelvast::demo
