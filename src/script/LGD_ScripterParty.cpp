// The interpreter commands of gold, items, party members and actors.
#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/CommandCodes.h"
#include "data/LD_Item.h"
#include "script/LGD_ScripterCommands.h"
#include "state/Random.h"

namespace kelvast {

namespace {

// A value by selector: 0 the argument itself, 1 the variable it names, other selectors 0.
int32_t Operand(const TScriptCommand& command, int32_t selector, int32_t argument) {
  switch (selector) {
    case 0: return argument;
    case 1: return command.Variable(argument);
    default: return 0;
  }
}

// A parameter used as a flag: its low byte.
bool FlagParam(const TScriptCommand& command, int64_t index) { return (command.Param(index) & 0xFF) != 0; }

bool OnField(const TScriptCommand& command) { return command.System().InScene(TSceneId::Field); }

// The targets of the actor commands, from parameters 0 and 1. They are visited
// by a pass over the party positions that ends after its first turn unless the
// whole party is aimed at, so with an empty party no actor is touched, not even
// one named by id. The game-over check follows on the field.
template <class Apply>
void ForEachTarget(const TScriptCommand& command, Apply apply) {
  int32_t members = command.Scripts().PartyValue(TPartyCounter::Members);
  int32_t mode = command.Param(0);
  for (int32_t position = 0; position < members; ++position) {
    int32_t actorId = 0;
    switch (mode) {
      case 0: actorId = command.State().Party.MemberId(position); break;
      case 1: actorId = command.Param(1); break;
      default: actorId = command.Variable(command.Param(1)); break;
    }
    apply(actorId);
    if (mode != 0) break;
  }
  if (OnField(command)) command.Scripts().Scenes().CheckGameOver();
}

// Parameter 2 chooses between the two changes (0 gain, 1 lose; others do nothing), made to each target.
void GainOrLoseForEachTarget(TScriptCommand& command, TActorChange gain, TActorChange lose, int64_t value,
                             int64_t argument = 0) {
  const int32_t operation = command.Param(2);
  ForEachTarget(command, [&](int32_t actor) {
    if (operation == 0) command.Scripts().ChangeActor(actor, gain, value, argument);
    else if (operation == 1) command.Scripts().ChangeActor(actor, lose, value, argument);
  });
}

// ---- Gold, items, members ----

void ChangeGold(TScriptCommand& command) {
  int32_t amount = Operand(command, command.Param(1), command.Param(2));
  if (command.Param(0) == 0) command.State().Party.GainGold(amount);
  else if (command.Param(0) == 1) command.State().Party.LoseGold(amount);
}

void ChangeItems(TScriptCommand& command) {
  int32_t item = Operand(command, command.Param(1), command.Param(2));
  int32_t count = Operand(command, command.Param(3), command.Param(4));
  if (command.Param(0) == 0) command.State().Party.GainItem(item, count);
  else if (command.Param(0) == 1) command.State().Party.LoseItem(item, count);
  // Pages may depend on the items held.
  command.World().Map.Events.RefreshAll();
}

void ChangePartyMembers(TScriptCommand& command) {
  int32_t actorId = Operand(command, command.Param(1), command.Param(2));
  if (command.Param(0) == 0) command.State().Party.AddMember(actorId);
  else if (command.Param(0) == 1) command.State().Party.RemoveMember(actorId);
  // The leader may have changed.
  command.World().PartyCharacter.RefreshSprite();
  command.World().Map.Events.RefreshAll();
  if (OnField(command)) command.Scripts().Scenes().CheckGameOver();
}

// ---- Actors ----

void ChangeExperience(TScriptCommand& command) {
  int32_t amount = Operand(command, command.Param(3), command.Param(4));
  bool messages = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainExp, TActorChange::LoseExp, amount, messages);
}

void ChangeLevel(TScriptCommand& command) {
  int32_t levels = Operand(command, command.Param(3), command.Param(4));
  bool messages = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainLevels, TActorChange::LoseLevels, levels, messages);
}

void ChangeParameterBonus(TScriptCommand& command) {
  int32_t kind = command.Param(3);
  int32_t amount = Operand(command, command.Param(4), command.Param(5));
  GainOrLoseForEachTarget(command, TActorChange::RaiseBonus, TActorChange::LowerBonus, amount, kind);
}

void ChangeSkills(TScriptCommand& command) {
  int32_t skill = Operand(command, command.Param(3), command.Param(4));
  GainOrLoseForEachTarget(command, TActorChange::LearnSkill, TActorChange::ForgetSkill, skill);
}

bool TwoHandedItem(const TScriptCommand& command, int32_t itemId) {
  const TQelItemItem* item = command.DataBase().Items.FindById(itemId);
  return item && item->TwoHanded != 0;
}

// A second one-handed weapon goes into the free shield hand of an actor who may
// hold two; otherwise every item goes to the slot of its type.
int32_t EquipSlot(const TScriptCommand& command, int32_t actorId, const TQelItemItem& item) {
  // -1 for items worn nowhere, which the actor's Equip ignores.
  int32_t slot = item.EquipSlot();
  if (slot != 0) return slot;
  if (!command.Scripts().ActorOf(actorId).TwoWeapons()) return slot;
  int32_t first = command.Scripts().ActorValue(actorId, TActorQuantity::Equipment0);
  int32_t second = command.Scripts().ActorValue(actorId, TActorQuantity::Equipment1);
  if (first != 0 && second == 0 && item.TwoHanded == 0 && !TwoHandedItem(command, first)) return 1;
  return slot;
}

void ChangeEquipment(TScriptCommand& command) {
  int32_t operation = command.Param(2);
  if (operation == 0) {
    int32_t itemId = Operand(command, command.Param(3), command.Param(4));
    ForEachTarget(command, [&](int32_t actor) {
      // Raises "Invalid Item" for an id the database lacks, 0 too.
      const TQelItemItem& item = command.DataBase().Items.ItemById(itemId);
      command.Scripts().ChangeActor(actor, TActorChange::Equip, itemId, EquipSlot(command, actor, item));
    });
  } else if (operation == 1) {
    int32_t slot = command.Param(3);
    ForEachTarget(command, [&](int32_t actor) {
      if (slot == 5) {
        for (int32_t s = 0; s < 5; ++s) command.Scripts().ChangeActor(actor, TActorChange::Unequip, s, 0);
      } else {
        command.Scripts().ChangeActor(actor, TActorChange::Unequip, slot, 0);
      }
    });
  } else {
    ForEachTarget(command, [](int32_t) {});
  }
}

void ChangeHP(TScriptCommand& command) {
  int32_t amount = Operand(command, command.Param(3), command.Param(4));
  bool canKill = FlagParam(command, 5);
  GainOrLoseForEachTarget(command, TActorChange::GainHP, TActorChange::LoseHP, amount, canKill);
}

void ChangeMP(TScriptCommand& command) {
  int32_t amount = Operand(command, command.Param(3), command.Param(4));
  GainOrLoseForEachTarget(command, TActorChange::GainMP, TActorChange::LoseMP, amount);
}

void ChangeCondition(TScriptCommand& command) {
  int32_t condition = command.Param(3);
  GainOrLoseForEachTarget(command, TActorChange::AddCondition, TActorChange::RemoveCondition, condition);
}

void FullRecovery(TScriptCommand& command) {
  ForEachTarget(command, [&](int32_t actor) { command.Scripts().ChangeActor(actor, TActorChange::RecoverAll, 0, 0); });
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
    int64_t defense = command.Scripts().ActorValue(actor, TActorQuantity::Defense);
    int64_t mind = command.Scripts().ActorValue(actor, TActorQuantity::Mind);
    int64_t damage = base - defenseWeight * defense / 400 - mindWeight * mind / 800;
    damage = std::clamp<int64_t>(damage, 0, INT32_MAX);
    if (variance > 0) {
      int64_t spread = std::clamp<int64_t>(std::max<int64_t>(1, damage * variance / 10), 1, INT32_MAX - 1);
      // A variance above 20 may take the damage below 0, which then heals, as it always has.
      damage += command.Scripts().Services.Random.Next(static_cast<int32_t>(spread + 1)) - spread / 2;
    }
    damage = std::clamp<int64_t>(damage, INT32_MIN, INT32_MAX);
    if (store) command.System().SetVariable(variable, static_cast<int32_t>(damage));
    command.Scripts().ChangeActor(actor, TActorChange::LoseHP, damage, 1);
  });
}

// ---- Names and graphics ----

void ChangeActorName(TScriptCommand& command) {
  command.Scripts().ActorOf(command.Param(0)).SetName(command.Line.Text);
}

void ChangeActorTitle(TScriptCommand& command) {
  command.Scripts().ActorOf(command.Param(0)).SetTitle(command.Line.Text);
}

void ChangeActorCharacterGraphic(TScriptCommand& command) {
  command.Scripts().ActorOf(command.Param(0)).SetCharset(command.Line.Text, command.Param(1), command.Param(2) != 0);
  command.World().PartyCharacter.RefreshSprite();
}

void ChangeActorFace(TScriptCommand& command) {
  int32_t actorId = command.Param(0);
  command.Scripts().ActorOf(actorId).SetFace(command.Line.Text, command.Param(1));
  // The menu shows the new face at once.
  int32_t members = command.Scripts().PartyValue(TPartyCounter::Members);
  for (int32_t position = 0; position < members; ++position) {
    if (command.State().Party.MemberId(position) == actorId) command.State().Party.LoadFace(position);
  }
}

}  // namespace

std::span<const TCommandEntry> PartyCommands() {
  static const TCommandEntry entries[] = {
      {kCmdChangeGold, "change gold", ChangeGold},
      {kCmdChangeItems, "change items", ChangeItems},
      {kCmdChangePartyMembers, "change party members", ChangePartyMembers},
      {kCmdChangeExperience, "change experience", ChangeExperience},
      {kCmdChangeLevel, "change level", ChangeLevel},
      {kCmdChangeParameterBonus, "change parameter bonus", ChangeParameterBonus},
      {kCmdChangeSkills, "change skills", ChangeSkills},
      {kCmdChangeEquipment, "change equipment", ChangeEquipment},
      {kCmdChangeHP, "change HP", ChangeHP},
      {kCmdChangeMP, "change MP", ChangeMP},
      {kCmdChangeCondition, "change condition", ChangeCondition},
      {kCmdFullRecovery, "full recovery", FullRecovery},
      {kCmdDamageByFormula, "damage by formula", DamageByFormula},
      {kCmdChangeActorName, "change actor name", ChangeActorName},
      {kCmdChangeActorTitle, "change actor title", ChangeActorTitle},
      {kCmdChangeActorCharacterGraphic, "change actor character graphic", ChangeActorCharacterGraphic},
      {kCmdChangeActorFace, "change actor face", ChangeActorFace},
  };
  return entries;
}

}  // namespace kelvast
