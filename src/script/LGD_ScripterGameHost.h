// The interpreters' host in a running game: answers from the party and actors; the map and window side joins as they land.
#pragma once

#include "script/LGD_ScripterHost.h"

namespace kelvast {

// Reads the game's globals (PartyInfo, Actors) at each call, so it can be
// installed once at start-up and follows loads and resets.
class TGameScripterHost : public TScripterHost {
 public:
  int32_t ItemCount(int32_t itemId) override;
  int32_t EquippedCount(int32_t itemId) override;
  bool HasItem(int32_t itemId) override;
  // A missing actor raises "Invalid Hero".
  int32_t ActorValue(int32_t actorId, TActorQuantity quantity) override;
  bool IsMember(int32_t actorId) override;
  std::string ActorName(int32_t actorId) override;
  bool KnowsSkill(int32_t actorId, int32_t skillId) override;
  bool IsEquipped(int32_t actorId, int32_t itemId) override;
  bool HasCondition(int32_t actorId, int32_t conditionId) override;
  int32_t PartyValue(TPartyCounter counter) override;
  void SetTimer(int32_t seconds) override;
  void StartTimer(bool visible, bool inBattle) override;
  void StopTimer() override;
};

// The one instance the program installs with SetScripterHost.
TGameScripterHost& GameScripterHost();

}  // namespace kelvast
