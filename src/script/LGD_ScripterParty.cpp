// The interpreter commands of gold, items, party members and actors.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "shell/Random.h"

namespace kelvast {

namespace {

// A value by selector: 0 the argument itself, 1 the variable it names, other selectors 0.
int32_t Operand(int32_t selector, int32_t argument) {
  switch (selector) {
    case 0: return argument;
    case 1: return VariableValue(argument);
    default: return 0;
  }
}

// A parameter used as a flag: its low byte.
bool FlagParam(const TScriptCommand& command, int64_t index) { return (command.Param(index) & 0xFF) != 0; }

bool OnField() { return GameSystem && GameSystem->Scene == 0; }

// The targets of the actor commands, from parameters 0 and 1. They are visited
// by a pass over the party positions that ends after its first turn unless the
// whole party is aimed at, so with an empty party no actor is touched, not even
// one named by id. The game-over check follows on the field.
template <class Apply>
void ForEachTarget(const TScriptCommand& command, Apply apply) {
  TScripterHost& host = Host();
  int32_t members = host.PartyValue(TPartyCounter::Members);
  int32_t mode = command.Param(0);
  for (int32_t position = 0; position < members; ++position) {
    int32_t actorId = 0;
    switch (mode) {
      case 0: actorId = host.MemberId(position); break;
      case 1: actorId = command.Param(1); break;
      default: actorId = VariableValue(command.Param(1)); break;
    }
    apply(actorId);
    if (mode != 0) break;
  }
  if (OnField()) host.CheckGameOver();
}

// Parameter 2 chooses between the two changes (0 gain, 1 lose; others do nothing), made to each target.
void GainOrLoseForEachTarget(TScriptCommand& command, TActorChange gain, TActorChange lose, int64_t value,
                             int64_t argument = 0) {
  const int32_t operation = command.Param(2);
  ForEachTarget(command, [&](int32_t actor) {
    if (operation == 0) Host().ChangeActor(actor, gain, value, argument);
    else if (operation == 1) Host().ChangeActor(actor, lose, value, argument);
  });
}

// ---- Gold, items, members ----

void ChangeGold(TScriptCommand& command) {
  int32_t amount = Operand(command.Param(1), command.Param(2));
  if (command.Param(0) == 0) Host().GainGold(amount);
  else if (command.Param(0) == 1) Host().LoseGold(amount);
}

void ChangeItems(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t item = Operand(command.Param(1), command.Param(2));
  int32_t count = Operand(command.Param(3), command.Param(4));
  if (command.Param(0) == 0) host.GainItem(item, count);
  else if (command.Param(0) == 1) host.LoseItem(item, count);
  // Pages may depend on the items held.
  host.RefreshAll();
}

void ChangePartyMembers(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t actorId = Operand(command.Param(1), command.Param(2));
  if (command.Param(0) == 0) host.AddMember(actorId);
  else if (command.Param(0) == 1) host.RemoveMember(actorId);
  // The leader may have changed.
  host.RefreshPartySprite();
  host.RefreshAll();
  if (OnField()) host.CheckGameOver();
}

// ---- Actors ----

void ChangeExperience(TScriptCommand& command) {
  int32_t amount = Operand(command.Param(3), command.Param(4));
  bool messages = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainExp, TActorChange::LoseExp, amount, messages);
}

void ChangeLevel(TScriptCommand& command) {
  int32_t levels = Operand(command.Param(3), command.Param(4));
  bool messages = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainLevels, TActorChange::LoseLevels, levels, messages);
}

void ChangeParameterBonus(TScriptCommand& command) {
  int32_t kind = command.Param(3);
  int32_t amount = Operand(command.Param(4), command.Param(5));
  GainOrLoseForEachTarget(command, TActorChange::RaiseBonus, TActorChange::LowerBonus, amount, kind);
}

void ChangeSkills(TScriptCommand& command) {
  int32_t skill = Operand(command.Param(3), command.Param(4));
  GainOrLoseForEachTarget(command, TActorChange::LearnSkill, TActorChange::ForgetSkill, skill);
}

bool TwoHandedItem(int32_t itemId) {
  const TQelItemItem* item = DataBase().Items.FindById(itemId);
  return item && item->TwoHanded != 0;
}

// A second one-handed weapon goes into the free shield hand of an actor who may
// hold two; otherwise every item goes to the slot of its type.
int32_t EquipSlot(int32_t actorId, const TQelItemItem& item) {
  // -1 for items worn nowhere, which the actor's Equip ignores.
  int32_t slot = item.EquipSlot();
  if (slot != 0) return slot;
  TScripterHost& host = Host();
  if (!host.ActorHasTwoWeapons(actorId)) return slot;
  int32_t first = host.ActorValue(actorId, TActorQuantity::Equipment0);
  int32_t second = host.ActorValue(actorId, TActorQuantity::Equipment1);
  if (first != 0 && second == 0 && item.TwoHanded == 0 && !TwoHandedItem(first)) return 1;
  return slot;
}

void ChangeEquipment(TScriptCommand& command) {
  int32_t operation = command.Param(2);
  if (operation == 0) {
    int32_t itemId = Operand(command.Param(3), command.Param(4));
    ForEachTarget(command, [&](int32_t actor) {
      // Raises "Invalid Item" for an id the database lacks, 0 too.
      const TQelItemItem& item = DataBase().Items.ItemById(itemId);
      Host().ChangeActor(actor, TActorChange::Equip, itemId, EquipSlot(actor, item));
    });
  } else if (operation == 1) {
    int32_t slot = command.Param(3);
    ForEachTarget(command, [&](int32_t actor) {
      if (slot == 5) {
        for (int32_t s = 0; s < 5; ++s) Host().ChangeActor(actor, TActorChange::Unequip, s, 0);
      } else {
        Host().ChangeActor(actor, TActorChange::Unequip, slot, 0);
      }
    });
  } else {
    ForEachTarget(command, [](int32_t) {});
  }
}

void ChangeHP(TScriptCommand& command) {
  int32_t amount = Operand(command.Param(3), command.Param(4));
  bool canKill = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainHP, TActorChange::LoseHP, amount, canKill);
}

void ChangeMP(TScriptCommand& command) {
  int32_t amount = Operand(command.Param(3), command.Param(4));
  GainOrLoseForEachTarget(command, TActorChange::GainMP, TActorChange::LoseMP, amount);
}

void ChangeCondition(TScriptCommand& command) {
  int32_t condition = command.Param(3);
  GainOrLoseForEachTarget(command, TActorChange::AddCondition, TActorChange::RemoveCondition, condition);
}

void FullRecovery(TScriptCommand& command) {
  ForEachTarget(command, [](int32_t actor) { Host().ChangeActor(actor, TActorChange::RecoverAll, 0, 0); });
}

void DamageByFormula(TScriptCommand& command) {
  // Parameters are 32-bit; their products with defense and mind are taken wide.
  int64_t base = command.Param(2);
  int64_t defenseWeight = command.Param(3);
  int64_t mindWeight = command.Param(4);
  int64_t variance = command.Param(5);
  bool store = FlagParam(command, 6);
  int32_t variable = command.Param(7);
  ForEachTarget(command, [&](int32_t actor) {
    TScripterHost& host = Host();
    int64_t defense = host.ActorValue(actor, TActorQuantity::Defense);
    int64_t mind = host.ActorValue(actor, TActorQuantity::Mind);
    int64_t damage = base - defenseWeight * defense / 400 - mindWeight * mind / 800;
    damage = std::clamp<int64_t>(damage, 0, INT32_MAX);
    if (variance > 0) {
      int64_t spread = std::clamp<int64_t>(std::max<int64_t>(1, damage * variance / 10), 1, INT32_MAX - 1);
      // A variance above 20 may take the damage below 0, which then heals, as it always has.
      damage += random(static_cast<int32_t>(spread + 1)) - spread / 2;
    }
    damage = std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX);
    if (store && GameSystem) GameSystem->SetVariable(variable, static_cast<int32_t>(damage));
    host.ChangeActor(actor, TActorChange::LoseHP, damage, 1);
  });
}

// ---- Names and graphics ----

void ChangeActorName(TScriptCommand& command) {
  Host().ChangeActorLook(command.Param(0), TActorLook::Name, command.Line.Text, 0, false);
}

void ChangeActorTitle(TScriptCommand& command) {
  Host().ChangeActorLook(command.Param(0), TActorLook::Title, command.Line.Text, 0, false);
}

void ChangeActorCharacterGraphic(TScriptCommand& command) {
  TScripterHost& host = Host();
  host.ChangeActorLook(command.Param(0), TActorLook::Charset, command.Line.Text, command.Param(1),
                       command.Param(2) != 0);
  host.RefreshPartySprite();
}

void ChangeActorFace(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t actorId = command.Param(0);
  host.ChangeActorLook(actorId, TActorLook::Face, command.Line.Text, command.Param(1), false);
  // The menu shows the new face at once.
  int32_t members = host.PartyValue(TPartyCounter::Members);
  for (int32_t position = 0; position < members; ++position) {
    if (host.MemberId(position) == actorId) host.LoadMemberFace(position);
  }
}

}  // namespace

std::span<const TCommandEntry> PartyCommands() {
  static const TCommandEntry entries[] = {
      {10310, "change gold", ChangeGold},
      {10320, "change items", ChangeItems},
      {10330, "change party members", ChangePartyMembers},
      {10410, "change experience", ChangeExperience},
      {10420, "change level", ChangeLevel},
      {10430, "change parameter bonus", ChangeParameterBonus},
      {10440, "change skills", ChangeSkills},
      {10450, "change equipment", ChangeEquipment},
      {10460, "change HP", ChangeHP},
      {10470, "change MP", ChangeMP},
      {10480, "change condition", ChangeCondition},
      {10490, "full recovery", FullRecovery},
      {10500, "damage by formula", DamageByFormula},
      {10610, "change actor name", ChangeActorName},
      {10620, "change actor title", ChangeActorTitle},
      {10630, "change actor character graphic", ChangeActorCharacterGraphic},
      {10640, "change actor face", ChangeActorFace},
  };
  return entries;
}

}  // namespace kelvast
