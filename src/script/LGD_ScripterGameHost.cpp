// The game's interpreter host: party, inventory, actor and timer questions answered from the game state.
#include "script/LGD_ScripterGameHost.h"

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "data/Errors.h"
#include "shell/Globals.h"

namespace kelvast {

namespace {

TQelgPlayerItem& ActorOf(int32_t actorId) {
  if (!Actors) throw ELookupError("Invalid Hero");
  return Actors->Actor(actorId);
}

}  // namespace

TGameScripterHost& GameScripterHost() {
  static TGameScripterHost host;
  return host;
}

int32_t TGameScripterHost::ItemCount(int32_t itemId) { return PartyInfo ? PartyInfo->ItemCount(itemId) : 0; }

int32_t TGameScripterHost::EquippedCount(int32_t itemId) {
  return PartyInfo ? PartyInfo->EquippedCount(itemId) : 0;
}

bool TGameScripterHost::HasItem(int32_t itemId) { return PartyInfo && PartyInfo->HasItem(itemId); }

int32_t TGameScripterHost::ActorValue(int32_t actorId, TActorQuantity quantity) {
  const TQelgPlayerItem& actor = ActorOf(actorId);
  switch (quantity) {
    case TActorQuantity::Level: return actor.Level;
    case TActorQuantity::Exp: return actor.Exp;
    case TActorQuantity::HP: return actor.HP;
    case TActorQuantity::MP: return actor.MP;
    case TActorQuantity::MaxHP: return actor.MaxHP();
    case TActorQuantity::MaxMP: return actor.MaxMP();
    case TActorQuantity::Attack: return actor.Attack();
    case TActorQuantity::Defense: return actor.Defense();
    case TActorQuantity::Mind: return actor.Mind();
    case TActorQuantity::Agility: return actor.Agility();
    case TActorQuantity::Equipment0: return actor.EquipmentAt(0);
    case TActorQuantity::Equipment1: return actor.EquipmentAt(1);
    case TActorQuantity::Equipment2: return actor.EquipmentAt(2);
    case TActorQuantity::Equipment3: return actor.EquipmentAt(3);
    case TActorQuantity::Equipment4: return actor.EquipmentAt(4);
  }
  return 0;
}

bool TGameScripterHost::IsMember(int32_t actorId) { return PartyInfo && PartyInfo->IsMember(actorId); }

std::string TGameScripterHost::ActorName(int32_t actorId) { return ActorOf(actorId).GetName(); }

bool TGameScripterHost::KnowsSkill(int32_t actorId, int32_t skillId) { return ActorOf(actorId).KnowsSkill(skillId); }

bool TGameScripterHost::IsEquipped(int32_t actorId, int32_t itemId) { return ActorOf(actorId).IsEquipped(itemId); }

bool TGameScripterHost::HasCondition(int32_t actorId, int32_t conditionId) {
  return ActorOf(actorId).HasCondition(conditionId);
}

int32_t TGameScripterHost::PartyValue(TPartyCounter counter) {
  if (!PartyInfo) return 0;
  switch (counter) {
    case TPartyCounter::Gold: return PartyInfo->Gold;
    case TPartyCounter::TimerSeconds: return PartyInfo->TimerSeconds();
    case TPartyCounter::Members: return PartyInfo->MemberCount;
    case TPartyCounter::Battles: return PartyInfo->Battles;
    case TPartyCounter::Victories: return PartyInfo->Victories;
    case TPartyCounter::Defeats: return PartyInfo->Defeats;
    case TPartyCounter::Escapes: return PartyInfo->Escapes;
  }
  return 0;
}

void TGameScripterHost::SetTimer(int32_t seconds) {
  if (PartyInfo) PartyInfo->SetTimer(seconds);
}

void TGameScripterHost::StartTimer(bool visible, bool inBattle) {
  if (PartyInfo) PartyInfo->StartTimer(visible, inBattle);
}

void TGameScripterHost::StopTimer() {
  if (PartyInfo) PartyInfo->StopTimer();
}

}  // namespace kelvast
