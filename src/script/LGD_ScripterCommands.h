// The command table of the interpreters: one entry per command code, filled by one source file per command family.
#pragma once

#include <cstdint>
#include <span>

#include "script/LGD_Scripter.h"
#include "script/Scripts.h"

namespace kelvast {

// The line being run, its frame and its interpreter. The frame and the line are
// valid until the command ends the frame; a command reads what it needs first.
struct TScriptCommand {
  TQelgBaseScripter& Scripter;
  TQelgScriptData& Frame;
  const TQelEventScriptLine& Line;

  int32_t Param(int64_t index) const { return Line.Param(index); }
  int32_t Depth() const { return Line.Indent; }

  // What a command reaches: the interpreters, the world, the game state and the message window.
  TScripts& Scripts() const { return Scripter.Scripts(); }
  TWorld& World() const { return Scripts().World; }
  TGameState& State() const { return Scripts().State; }
  TQelgSystem& System() const { return Scripts().State.System; }
  TQelMessageWindow& Window() const { return Scripts().MessageWindow; }
  const TQelDataBase& DataBase() const { return Scripts().Services.DataBase; }
  // The value of a variable.
  int32_t Variable(int64_t id) const { return System().Variable(id); }
};

using TCommandHandler = void (*)(TScriptCommand& command);

struct TCommandEntry {
  int32_t Code;
  const char* Name;
  TCommandHandler Handler;
  // Passed over (with a result of its own) until its scene is built.
  bool PassedOver = false;
};

// The families. A code absent from every family does nothing.
std::span<const TCommandEntry> MessageCommands();     // 10110..10150, 20140
std::span<const TCommandEntry> VariableCommands();    // switches, variables, timer, wait, key input
std::span<const TCommandEntry> PartyCommands();       // gold, items, members, actors
std::span<const TCommandEntry> MapCommands();         // teleports, vehicles, moves, map settings
std::span<const TCommandEntry> ScreenCommands();      // screen, pictures, audio, system settings
std::span<const TCommandEntry> SceneCommands();       // battle, shop, inn, name, menus, game over, title
std::span<const TCommandEntry> FlowCommands();        // branches, labels, loops, calls, comments
std::span<const TCommandEntry> BattleCommands();      // monster and battle-only commands

// The entry of a code, or none.
const TCommandEntry* FindCommand(int32_t code);

// The handler of commands whose family is not built yet: the line is passed
// over (the interpreter has already moved past it) and the first time each
// code is met in a game one line on stderr says so (TScripts::PassedOverCount counts them).
void NotYetHandled(TScriptCommand& command);
// A message begun by a script shows the face (pool messages clear the flag).
void BeginScriptMessage(TScriptCommand& command);
// False for an entry on NotYetHandled or marked as passed over.
bool CarriedOut(const TCommandEntry& entry);

// Shared by block commands: a branch line runs its body only when the block's
// result byte at its depth equals `value`; otherwise it skips to the next line at its depth.
void RunBranchIf(TScriptCommand& command, int32_t value);

}  // namespace kelvast
