// The command lookup over every family's table, the pass-over of commands not built yet, and branch lines.
#include "script/LGD_ScripterCommands.h"

#include <array>
#include <cstdio>
#include <vector>


namespace kelvast {

namespace {

// Codes from 1 to 32767 are the only ones indexed. Zero, negative and larger codes are dropped
// when the table is built, and FindCommand answers null for them, so the table is a flat array of
// 32768 pointers.
constexpr int32_t kCodeLimit = 32768;

// Every code of every family, indexed by code; built once.
const std::vector<const TCommandEntry*>& CommandIndex() {
  // The lambda runs once, on the first lookup, and is filled from the families in the order
  // listed. A code that appears in two families ends up pointing at the entry of the later family,
  // because the later write overwrites the slot.
  static const std::vector<const TCommandEntry*> index = [] {
    std::vector<const TCommandEntry*> table(kCodeLimit, nullptr);
    for (auto family : {MessageCommands(), VariableCommands(), PartyCommands(), MapCommands(), ScreenCommands(),
                        SceneCommands(), FlowCommands(), BattleCommands()}) {
      for (const TCommandEntry& entry : family)
        if (entry.Code > 0 && entry.Code < kCodeLimit) table[static_cast<size_t>(entry.Code)] = &entry;
    }
    return table;
  }();
  return index;
}

}  // namespace

// The bounds check comes first because the index has exactly kCodeLimit slots. Inside the bounds,
// the lookup is a single array read, and it yields null for a code that no family lists.
const TCommandEntry* FindCommand(int32_t code) {
  if (code <= 0 || code >= kCodeLimit) return nullptr;
  return CommandIndex()[static_cast<size_t>(code)];
}

// The stderr line is printed only when Scripts().PassOver returns true for this code. The name
// comes from the command table and falls back to "unknown" when no entry exists.
void NotYetHandled(TScriptCommand& command) {
  int32_t code = command.Line.Code;
  if (command.Scripts().PassOver(code)) {
    const TCommandEntry* entry = FindCommand(code);
    std::fprintf(stderr, "kelvast: event command %d (%s) is not handled yet; the line is passed over\n", code,
                 entry ? entry->Name : "unknown");
  }
}

void BeginScriptMessage(TScriptCommand& command) {
  command.System().MessageActive = 1;
  command.Window().Begin();
}

// The handler is compared by function pointer, so a family that wraps NotYetHandled in another
// function counts as carried out.
bool CarriedOut(const TCommandEntry& entry) { return entry.Handler != &NotYetHandled && !entry.PassedOver; }

// BranchResult at this depth holds 0 after a true condition and 1 after a false one. With value 1,
// for example, the body runs only after a false condition.
void RunBranchIf(TScriptCommand& command, int32_t value) {
  if (command.Frame.BranchResult(command.Depth()) != value) command.Frame.SkipToDepth(command.Depth());
}

}  // namespace kelvast
