// Random encounters: the counter of terrain rates after each hero step, the roll, and the troop chosen for the battle.
#include <algorithm>
#include <climits>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/Random.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_WorldLinks.h"

namespace kelvast {

namespace {
const TQelGroundItem* TerrainRecord(int32_t id) { return DataBase().Terrains.FindById(id); }
}  // namespace

double EncounterChance(int64_t counter, int64_t steps, int64_t rate) {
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

int32_t TQelgMap::PartyTerrainId() const {
  if (!PartyCharacter || !ChipSet) return 0;
  return ChipSet->TerrainOf(LowerTileAt(PartyCharacter->X, PartyCharacter->Y));
}

void TQelgMap::EncounterStep() {
  if (!PartyCharacter) return;
  if (TestPlayMode && Input && (Input->Held & kButtonCtrl)) return;
  if (PartyCharacter->Flying) return;
  int64_t steps = EncounterSteps();
  if (steps <= 0) return;
  const TQelGroundItem* terrain = TerrainRecord(PartyTerrainId());
  int64_t rate = terrain ? terrain->EncounterRate : 100;
  int64_t counter = std::clamp<int64_t>(int64_t{PartyCharacter->EncounterCounter} + rate, INT32_MIN, INT32_MAX);
  PartyCharacter->EncounterCounter = static_cast<int32_t>(counter);
  double chance = EncounterChance(counter, steps, rate);
  if (chance * 1000.0 > random(1000)) {
    PartyCharacter->EncounterCounter = 0;
    PartyCharacter->EncounterPending = 1;
  }
}

void TQelgMap::StartEncounter() {
  if (!PartyCharacter) return;
  PartyCharacter->EncounterPending = 0;
  if (!MapTree) return;
  int32_t terrainId = PartyTerrainId();
  std::vector<int32_t> troops;
  for (int32_t troopId : MapTree->EncounterTroops(PartyCharacter->MapId, PartyCharacter->X, PartyCharacter->Y)) {
    const auto* troop = DataBase().Troops.FindById(troopId);
    if (!troop || troop->CanAppearOn(terrainId)) troops.push_back(troopId);
  }
  if (troops.empty()) return;
  int32_t troopId = troops[static_cast<size_t>(random(static_cast<int32_t>(troops.size())))];
  std::string backdrop = GameSystem ? GameSystem->BattleBackdrop : std::string();
  if (backdrop.empty()) {
    const TQelGroundItem* terrain = TerrainRecord(terrainId);
    if (terrain) backdrop = terrain->BackdropName;
  }
  if (WorldLinks.StartBattle) WorldLinks.StartBattle(troopId, backdrop);
}

}  // namespace kelvast
