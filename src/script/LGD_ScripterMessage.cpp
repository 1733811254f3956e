// The interpreter commands of messages, choices and number input.
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

namespace {

// Branch lines of the blocks: only the body whose value the block left runs.
void Branch20140(TScriptCommand& command) { RunBranchIf(command, command.Param(0)); }

}  // namespace

std::span<const TCommandEntry> MessageCommands() {
  // Entries on NotYetHandled are passed over until this family is built.
  static const TCommandEntry entries[] = {
      {10110, "show message", NotYetHandled},
      {10120, "message options", NotYetHandled},
      {10130, "message face", NotYetHandled},
      {10140, "show choices", NotYetHandled},
      {10150, "input number", NotYetHandled},
      {20140, "choice branch", Branch20140},
  };
  return entries;
}

}  // namespace kelvast
