// Random encounters: the counter of terrain rates after each hero step, the roll, and the troop chosen for the battle.
#include <algorithm>
#include <climits>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "state/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"

namespace kelvast {

double EncounterChance(int64_t counter, int64_t steps, int64_t rate) {
  // Non-positive steps give no chance. Example: with steps 25, rate 100 and counter 100 (below
  // 500), the factor is 1/25/2 = 0.02, so the chance is 0.02. A counter of 6000 (at or above 5000)
  // gives 1.5/25 = 0.06.
  if (steps <= 0) return 0.0;
  double n = static_cast<double>(steps);
  double factor;
  // The longer the party walks without a battle, the likelier the next one.
  if (counter < 20 * steps) factor = 1.0 / n / 2.0;
  else if (counter < 50 * steps) factor = 1.0 / n / 1.5;
  else if (counter < 100 * steps) factor = 1.0 / n / 1.2;
  else if (counter < 200 * steps) factor = 1.2 / n;
  else factor = 1.5 / n;
  return static_cast<double>(rate) * factor / 100.0;
}

int32_t TQelgMap::TerrainIdAt(int64_t x, int64_t y) const { return ChipSet ? ChipSet->TerrainOf(LowerTileAt(x, y)) : 0; }

int32_t TQelgMap::PartyTerrainId() const { return TerrainIdAt(world_.PartyCharacter.X, world_.PartyCharacter.Y); }

void TQelgMap::EncounterStep() {
  // Holding Ctrl keeps encounters away only in a test play.
  if (world_.Services.Flags.TestPlayMode && (world_.Services.Input.Held & kButtonCtrl) != 0) return;
  if (world_.PartyCharacter.Flying) return;
  int64_t steps = EncounterSteps();
  if (steps <= 0) return;
  const TQelGroundItem* terrain = world_.Services.DataBase.Terrains.FindById(PartyTerrainId());
  // A terrain missing from the database counts as rate 100. The counter is clamped to int32 before
  // it is stored.
  int64_t rate = terrain ? terrain->EncounterRate : 100;
  int64_t counter = std::clamp<int64_t>(int64_t{world_.PartyCharacter.EncounterCounter} + rate, INT32_MIN, INT32_MAX);
  world_.PartyCharacter.EncounterCounter = static_cast<int32_t>(counter);
  double chance = EncounterChance(counter, steps, rate);
  // Chance 0.02 is compared as 20 against Random.Next(1000). A hit restarts the counter; the
  // battle itself waits for StartEncounter.
  if (chance * 1000.0 > world_.Services.Random.Next(1000)) {
    world_.PartyCharacter.EncounterCounter = 0;
    world_.PartyCharacter.EncounterPending = 1;
  }
}

void TQelgMap::StartEncounter() {
  // Cleared first, so a position with no fitting troop leaves nothing pending.
  world_.PartyCharacter.EncounterPending = 0;
  int32_t terrainId = PartyTerrainId();
  std::vector<int32_t> troops;
  for (int32_t troopId : world_.Services.MapTree.EncounterTroops(world_.PartyCharacter.MapId, world_.PartyCharacter.X, world_.PartyCharacter.Y)) {
    const auto* troop = world_.Services.DataBase.Troops.FindById(troopId);
    // A troop id the database lacks is kept; a known troop is kept only if it can appear on this
    // terrain.
    if (!troop || troop->CanAppearOn(terrainId)) troops.push_back(troopId);
  }
  if (troops.empty()) return;
  int32_t troopId = troops[static_cast<size_t>(world_.Services.Random.Next(static_cast<int32_t>(troops.size())))];
  // The system's battle backdrop comes first; the terrain's backdrop is used only when the
  // system's is empty.
  std::string backdrop = world_.State.System.BattleBackdrop;
  if (backdrop.empty()) {
    const TQelGroundItem* terrain = world_.Services.DataBase.Terrains.FindById(terrainId);
    if (terrain) backdrop = terrain->BackdropName;
  }
  world_.View().StartBattle(troopId, backdrop);
}

}  // namespace kelvast
