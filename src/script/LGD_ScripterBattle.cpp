// The interpreter commands of monsters and the battle field, for battle event pages.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

namespace {

// Branch lines of the blocks: only the body whose value the block left runs.
void Branch23310(TScriptCommand& command) { RunBranchIf(command, 1); }

}  // namespace

std::span<const TCommandEntry> BattleCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {13110, "change monster HP", NotYetHandled},
      {13120, "change monster MP", NotYetHandled},
      {13130, "change monster condition", NotYetHandled},
      {13150, "show hidden monster", NotYetHandled},
      {13210, "change battle background", NotYetHandled},
      {13260, "show battle animation in battle", NotYetHandled},
      {13310, "battle conditional branch", NotYetHandled},
      {13410, "end battle", NotYetHandled},
      {23310, "battle else", Branch23310},
  };
  return entries;
}

}  // namespace kelvast
