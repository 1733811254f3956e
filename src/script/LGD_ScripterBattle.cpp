// The interpreter commands of monsters and the battle field, for battle event pages.
#include "script/LGD_ScripterCommands.h"
#include "data/CommandCodes.h"

namespace kelvast {

namespace {

// Branch lines of the blocks: only the body whose value the block left runs.
void BattleElse(TScriptCommand& command) { RunBranchIf(command, 1); }

}  // namespace

std::span<const TCommandEntry> BattleCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {kCmdChangeMonsterHP, "change monster HP", NotYetHandled},
      {kCmdChangeMonsterMP, "change monster MP", NotYetHandled},
      {kCmdChangeMonsterCondition, "change monster condition", NotYetHandled},
      {kCmdShowHiddenMonster, "show hidden monster", NotYetHandled},
      {kCmdChangeBattleBackground, "change battle background", NotYetHandled},
      {kCmdShowBattleAnimation, "show battle animation in battle", NotYetHandled},
      {kCmdBattleConditionalBranch, "battle conditional branch", NotYetHandled},
      {kCmdEndBattle, "end battle", NotYetHandled},
      {kCmdBattleElse, "battle else", BattleElse},
  };
  return entries;
}

}  // namespace kelvast
