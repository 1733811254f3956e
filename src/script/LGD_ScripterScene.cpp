// The interpreter commands of battles, shops, inns, name input, menus, game over and the title.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

namespace {

// Branch lines of the blocks: only the body whose value the block left runs.
void Branch20710(TScriptCommand& command) { RunBranchIf(command, 0); }
void Branch20711(TScriptCommand& command) { RunBranchIf(command, 1); }
void Branch20712(TScriptCommand& command) { RunBranchIf(command, 2); }
void Branch20720(TScriptCommand& command) { RunBranchIf(command, 0); }
void Branch20721(TScriptCommand& command) { RunBranchIf(command, 1); }
void Branch20730(TScriptCommand& command) { RunBranchIf(command, 0); }
void Branch20731(TScriptCommand& command) { RunBranchIf(command, 1); }

}  // namespace

std::span<const TCommandEntry> SceneCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {10710, "start battle", NotYetHandled},
      {10720, "open shop", NotYetHandled},
      {10730, "inn", NotYetHandled},
      {10740, "name input", NotYetHandled},
      {11910, "open save menu", NotYetHandled},
      {11950, "open main menu", NotYetHandled},
      {12420, "game over", NotYetHandled},
      {12510, "return to title", NotYetHandled},
      {20710, "battle branch: victory", Branch20710},
      {20711, "battle branch: escape", Branch20711},
      {20712, "battle branch: defeat", Branch20712},
      {20720, "shop branch: a deal", Branch20720},
      {20721, "shop branch: no deal", Branch20721},
      {20730, "inn branch: stay", Branch20730},
      {20731, "inn branch: decline", Branch20731},
  };
  return entries;
}

}  // namespace kelvast
