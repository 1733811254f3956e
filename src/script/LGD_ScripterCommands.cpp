// The command lookup over every family's table, the pass-over of commands not built yet, and branch lines.
#include "script/LGD_ScripterCommands.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "shell/Globals.h"
#include "shell/LGD_System.h"

namespace kelvast {

namespace {

constexpr int32_t kCodeLimit = 32768;

// Every code of every family, indexed by code; built once.
const std::vector<const TCommandEntry*>& CommandIndex() {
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

std::map<int32_t, int32_t>& PassedOver() {
  static std::map<int32_t, int32_t> counts;
  return counts;
}

}  // namespace

const TCommandEntry* FindCommand(int32_t code) {
  if (code <= 0 || code >= kCodeLimit) return nullptr;
  return CommandIndex()[static_cast<size_t>(code)];
}

void NotYetHandled(TScriptCommand& command) {
  int32_t code = command.Line.Code;
  int32_t& count = PassedOver()[code];
  if (count++ == 0) {
    const TCommandEntry* entry = FindCommand(code);
    std::fprintf(stderr, "kelvast: event command %d (%s) is not handled yet; the line is passed over\n", code,
                 entry ? entry->Name : "unknown");
  }
}

int32_t NotYetHandledCount(int32_t code) {
  auto it = PassedOver().find(code);
  return it == PassedOver().end() ? 0 : it->second;
}

int32_t VariableValue(int64_t id) { return GameSystem ? GameSystem->Variable(id) : 0; }

void BeginScriptMessage() {
  if (GameSystem) GameSystem->MessageActive = 1;
  Host().MessageBegin();
}

bool CarriedOut(const TCommandEntry& entry) { return entry.Handler != &NotYetHandled && !entry.PassedOver; }

void RunBranchIf(TScriptCommand& command, int32_t value) {
  if (command.Frame.BranchResult(command.Depth()) != value) command.Frame.SkipToDepth(command.Depth());
}

}  // namespace kelvast
