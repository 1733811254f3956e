// The game state at the bottom of a running game: the save header, the system state, the actors and the party.
#pragma once

#include <vector>

#include "state/GameServices.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_SaveData.h"
#include "state/LGD_SaveHeader.h"
#include "state/LGD_System.h"

namespace kelvast {

class TQelgUnitItem;

// What the menu's teleport and escape rules ask of the map; the world above answers.
class TMapQueries {
 public:
  // A destination besides the escape point.
  virtual bool HasTeleportDestination() const = 0;
  // The escape point names a map.
  virtual bool HasEscapePoint() const = 0;
  virtual bool AboardAirship() const = 0;

 protected:
  ~TMapQueries() = default;
};

class TGameState {
 public:
  explicit TGameState(const TGameServices& services);
  TGameState(const TGameState&) = delete;
  TGameState& operator=(const TGameState&) = delete;

  const TGameServices Services;

  TQelgSaveHeader Header;
  TQelgSystem System;
  TQelgPlayer Actors;
  TQelgPartyInfo Party;
  // The monsters of the troop in battle, in troop order, present or not; the
  // troop fills it when a battle is set up and empties it when the battle ends.
  std::vector<TQelgUnitItem*> TroopUnits;

  // The world answers the map questions; connected once when the game is put together.
  void Connect(const TMapQueries& map) { map_ = &map; }
  const TMapQueries& Map() const;

  // Teleport and escape skills in the menu: allowed by the game system, a place
  // to go, and the party not aboard the airship.
  bool MenuTeleportUsable() const;
  bool MenuEscapeUsable() const;

  // Chunks 100, 101, 108 and 109 of the save file.
  std::vector<TSaveChunk> SaveChunks();

 private:
  const TMapQueries* map_ = nullptr;
};

}  // namespace kelvast
