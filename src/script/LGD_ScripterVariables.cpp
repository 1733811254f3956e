// The interpreter commands of switches, variables, the timer, waits and key input.
#include <algorithm>
#include <limits>

#include "platform/MultiInput.h"
#include "data/CommandCodes.h"
#include "platform/audio/Sonell.h"
#include "script/LGD_ScripterCommands.h"
#include "script/Scripts.h"
#include "state/Random.h"

namespace kelvast {

namespace {

// Every result of the variable command is clamped into this range before it is stored, so a
// variable holds at most six digits either side of zero; for example, 999999 + 1 stores 999999.
constexpr int64_t kVariableMin = -999999;
constexpr int64_t kVariableMax = 999999;

// Calls each(id) for the ids of the target selection in parameters 0..2, ascending.
// Ids the game state cannot hold are ignored there anyway; the range is cut to
// them so a range of two billion ids does not run two billion times.
template <class F>
void ForEachTarget(const TScriptCommand& command, F&& each) {
  // Parameter 0 picks the selection. A value of 0 means the single id in parameter 1, and 1 means
  // the range from parameter 1 to parameter 2. A value of 2 means the id held in the variable that
  // parameter 1 names, and any other value calls each for no id.
  switch (command.Param(0)) {
    case 0: each(static_cast<int64_t>(command.Param(1))); break;
    case 1: {
      // Both the switch and the variable commands use this same cut, down to 1 and up to
      // kMaxSwitchId. A range whose first id lies past its last, such as 5 to 3, runs no id at
      // all.
      int64_t first = std::max<int64_t>(command.Param(1), 1);
      int64_t last = std::min<int64_t>(command.Param(2), TQelgSystem::kMaxSwitchId);
      for (int64_t id = first; id <= last; ++id) each(id);
      break;
    }
    case 2: each(static_cast<int64_t>(command.Variable(command.Param(1)))); break;
    default: break;
  }
}

// A uniform integer between two bounds, inclusive, in either order.
int64_t RandomBetween(TRandom& random, int64_t a, int64_t b) {
  // The bounds are ordered and the span is counted in 64 bits, so extreme bounds do not overflow
  // before the cap. For example, bounds 5 and 2 give low 2 and span 4, and the result is 2 plus
  // what random.Next returns for 4.
  int64_t low = std::min(a, b);
  int64_t span = std::max(a, b) - low + 1;
  return low + random.Next(static_cast<int32_t>(std::min<int64_t>(span, std::numeric_limits<int32_t>::max())));
}

// Indexed by parameter 6 of the actor operand: 0 to 9 are the level, experience and stats in this
// order, and 10 to 14 are the five equipment slots.
constexpr TActorQuantity kActorQuantities[] = {
    TActorQuantity::Level,      TActorQuantity::Exp,        TActorQuantity::HP,         TActorQuantity::MP,
    TActorQuantity::MaxHP,      TActorQuantity::MaxMP,      TActorQuantity::Attack,     TActorQuantity::Defense,
    TActorQuantity::Mind,       TActorQuantity::Agility,    TActorQuantity::Equipment0, TActorQuantity::Equipment1,
    TActorQuantity::Equipment2, TActorQuantity::Equipment3, TActorQuantity::Equipment4};
// Indexed by parameter 6 of the monster operand. Any index past the eighth entry reads 0 through
// TableEntry.
constexpr TMonsterQuantity kMonsterQuantities[] = {
    TMonsterQuantity::HP,     TMonsterQuantity::MP,      TMonsterQuantity::MaxHP, TMonsterQuantity::MaxMP,
    TMonsterQuantity::Attack, TMonsterQuantity::Defense, TMonsterQuantity::Mind,  TMonsterQuantity::Agility};
// Facing 0 up, 1 right, 2 down, 3 left as the numeric-keypad directions scripts compare with.
constexpr int32_t kFacingAsKeypad[] = {8, 6, 2, 4};

// The index is checked in 64 bits, so a negative or huge parameter yields null instead of reaching
// outside the table.
template <class T, size_t N>
const T* TableEntry(const T (&table)[N], int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(N) ? &table[index] : nullptr;
}

// Parameter 5 picks a party counter, the save count or the audio service's MIDI tick. Any other
// selector reads 0.
int64_t OtherOperand(const TScriptCommand& command, int32_t which) {
  switch (which) {
    case 0: return command.Scripts().PartyValue(TPartyCounter::Gold);
    case 1: return command.Scripts().PartyValue(TPartyCounter::TimerSeconds);
    case 2: return command.Scripts().PartyValue(TPartyCounter::Members);
    case 3: return command.System().SaveTimes;
    case 4: return command.Scripts().PartyValue(TPartyCounter::Battles);
    case 5: return command.Scripts().PartyValue(TPartyCounter::Victories);
    case 6: return command.Scripts().PartyValue(TPartyCounter::Defeats);
    case 7: return command.Scripts().PartyValue(TPartyCounter::Escapes);
    case 8: return command.Scripts().Services.Audio.GetMidiTick();
    default: return 0;
  }
}

int64_t CharacterOperand(const TScriptCommand& command, int32_t which) {
  // A selector outside 0..5 returns before any lookup, so it never raises the lookup error. Valid
  // selectors look up the character coded in parameter 5, and that lookup throws "Invalid Event!"
  // when the code names no character.
  if (which < 0 || which > 5) return 0;
  const TQelgCharacter& character = command.Scripts().CharacterByCode(command.Param(5), command.Frame.EventId);
  switch (which) {
    case 0: return character.MapId;
    case 1: return character.X;
    case 2: return character.Y;
    case 3: {
      // A facing outside 0..3 reads as 0 instead of a keypad direction.
      const int32_t* keypad = TableEntry(kFacingAsKeypad, character.Facing);
      return keypad ? *keypad : 0;
    }
    case 4: return character.ScreenX();
    default: return character.ScreenY();
  }
}

// The operand of the variable command, evaluated anew for every target.
int64_t Operand(const TScriptCommand& command) {
  int32_t a = command.Param(5);
  int32_t b = command.Param(6);
  // Parameter 4 picks the operand kind, and a and b mean different things for each kind. For kind
  // 3, every call draws a new random number.
  switch (command.Param(4)) {
    case 0: return a;
    case 1: return command.Variable(a);
    case 2: return command.Variable(command.Variable(a));
    case 3: return RandomBetween(command.Scripts().Services.Random, a, b);
    // For items, b chooses between the count held (0) and the count equipped (1). Any other b
    // reads 0.
    case 4: return b == 0 ? command.State().Party.ItemCount(a) : b == 1 ? command.State().Party.EquippedCount(a) : 0;
    case 5: {
      const TActorQuantity* quantity = TableEntry(kActorQuantities, b);
      return quantity ? command.Scripts().ActorValue(a, *quantity) : 0;
    }
    case 6: return CharacterOperand(command, b);
    case 7: return OtherOperand(command, a);
    case 8: {
      const TMonsterQuantity* quantity = TableEntry(kMonsterQuantities, b);
      return quantity ? command.Scripts().MonsterValue(a, *quantity) : 0;
    }
    default: return 0;
  }
}

// The variable operation in 64 bits; division truncates, the remainder takes the sign of v.
int64_t Operate(int32_t operation, int64_t v, int64_t b) {
  // A zero divisor becomes 1, so 7 / 0 leaves 7 and 7 % 0 gives 0. Neither operation ever traps.
  if ((operation == 4 || operation == 5) && b == 0) b = 1;
  switch (operation) {
    case 0: return b;
    case 1: return v + b;
    case 2: return v - b;
    case 3: return v * b;
    // Integer division rounds toward zero: -7 / 2 is -3 and -7 % 2 is -1.
    case 4: return v / b;
    case 5: return v % b;
    default: return v;
  }
}

void ControlSwitches(TScriptCommand& command) {
  int32_t operation = command.Param(3);
  ForEachTarget(command, [&](int64_t id) {
    // Parameter 3 sets the switch on (0), sets it off (1) or flips it (2). Other values leave
    // every target alone.
    switch (operation) {
      case 0: command.System().SetSwitch(id, 1); break;
      case 1: command.System().SetSwitch(id, 0); break;
      case 2: command.System().SetSwitch(id, command.System().Switch(id) ? 0 : 1); break;
      default: break;
    }
  });
  // The events are refreshed once, after every target has changed, not once per target.
  command.World().Map.Events.RefreshAll();
}

void ControlVariables(TScriptCommand& command) {
  int32_t operation = command.Param(3);
  ForEachTarget(command, [&](int64_t id) {
    // The operand is evaluated inside the loop. A random operand therefore differs per id, and a
    // variable operand sees values already written to earlier targets in the same range.
    int64_t b = Operand(command);
    // Operate works in 64 bits before the clamp, so 999999 * 999999 fits without overflow and is
    // stored as 999999.
    int64_t result = std::clamp(Operate(operation, command.Variable(id), b), kVariableMin, kVariableMax);
    command.System().SetVariable(id, static_cast<int32_t>(result));
  });
  command.World().Map.Events.RefreshAll();
}

void Timer(TScriptCommand& command) {
  switch (command.Param(0)) {
    // Parameter 1 chooses whether parameter 2 is the timer value itself or the id of a variable
    // that holds it.
    case 0: command.State().Party.SetTimer(command.Param(1) == 0 ? command.Param(2) : command.Variable(command.Param(2))); break;
    case 1: command.State().Party.StartTimer(command.Param(3) != 0, command.Param(4) != 0); break;
    case 2: command.State().Party.StopTimer(); break;
    default: break;
  }
  command.World().Map.Events.RefreshAll();
}

void Wait(TScriptCommand& command) {
  // Tenths of a second become frames at 6 per tenth, in 64 bits. For example, 15 becomes 90
  // frames. The lower bound of 1 makes a wait of 0 still take one frame.
  int64_t frames = static_cast<int64_t>(command.Param(0)) * 6;
  command.Scripter.WaitFrames =
      static_cast<int32_t>(std::clamp<int64_t>(frames, 1, std::numeric_limits<int32_t>::max()));
}

void KeyInput(TScriptCommand& command) {
  TQelgBaseScripter& scripter = command.Scripter;
  // Parameter 0 names the variable that receives the key. Parameters 2 to 4 choose whether
  // direction keys, decision and cancel are accepted.
  scripter.KeyVariable = command.Param(0);
  scripter.KeyDirections = command.Param(2) != 0;
  scripter.KeyDecision = command.Param(3) != 0;
  scripter.KeyCancel = command.Param(4) != 0;
  if (command.Param(1) != 0) {
    // With parameter 1 set, the command only arms the wait and returns. The variable and the
    // events are left unchanged here.
    scripter.WaitingKey = 1;
    // A press already counted this frame must not answer the question just asked.
    command.Scripts().Services.Input.Update();
    return;
  }
  // Without a wait, whatever KeyCode gives right now is stored, and the events are refreshed.
  command.System().SetVariable(scripter.KeyVariable, scripter.KeyCode(true));
  command.World().Map.Events.RefreshAll();
}

}  // namespace

std::span<const TCommandEntry> VariableCommands() {
  // The table is static, so the returned span stays valid for the whole run.
  static const TCommandEntry entries[] = {
      {kCmdControlSwitches, "control switches", ControlSwitches},
      {kCmdControlVariables, "control variables", ControlVariables},
      {kCmdTimer, "timer", Timer},
      {kCmdWait, "wait", Wait},
      {kCmdKeyInput, "key input", KeyInput},
  };
  return entries;
}

}  // namespace kelvast
