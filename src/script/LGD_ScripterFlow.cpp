// The interpreter commands of flow: conditional branches, labels and jumps, loops, ending, erasing, calls and comments.
#include "data/DataBaseObj.h"
#include "data/CommandCodes.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "platform/audio/Sonell.h"
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

namespace {

// The event code that names the event owning the frame.
constexpr int32_t kThisEvent = 10005;

// The operation code picks the test: 0 means ==, 1 means >=, 2 means <=, 3 means >, 4 means <, and
// 5 means !=. Any other code fails, so a malformed line takes the false branch. For example, left
// 5, right 3 and operation 1 give true.
bool Compare(int64_t left, int64_t right, int32_t operation) {
  switch (operation) {
    case 0: return left == right;
    case 1: return left >= right;
    case 2: return left <= right;
    case 3: return left > right;
    case 4: return left < right;
    case 5: return left != right;
    default: return false;
  }
}

// Param(1) is the actor, Param(2) the kind of test and Param(3) its argument. The level and HP
// tests are "at least" tests: level 7 against argument 5 passes. Test 1 compares the actor's name
// with the line's text.
bool ActorCondition(const TScriptCommand& command) {
  int32_t actor = command.Param(1);
  int32_t argument = command.Param(3);
  switch (command.Param(2)) {
    case 0: return command.State().Party.IsMember(actor);
    case 1: return command.Scripts().ActorOf(actor).GetName() == command.Line.Text;
    case 2: return command.Scripts().ActorValue(actor, TActorQuantity::Level) >= argument;
    case 3: return command.Scripts().ActorValue(actor, TActorQuantity::HP) >= argument;
    case 4: return command.Scripts().ActorOf(actor).KnowsSkill(argument);
    case 5: return command.Scripts().ActorOf(actor).IsEquipped(argument);
    case 6: return command.Scripts().ActorOf(actor).HasCondition(argument);
    default: return false;
  }
}

// Param(0) picks the kind of condition. For switches, p2 == 0 asks for on. For variables, p2 == 0
// compares with the constant Param(3), otherwise with variable Param(3), using operation Param(4).
// For the timer and gold, p2 == 0 means at least p1 and anything else means at most p1. The
// vehicle test offsets by one, so p1 = 0 matches VehicleKind 1.
bool Condition(const TScriptCommand& command) {
  int32_t p1 = command.Param(1);
  int32_t p2 = command.Param(2);
  switch (command.Param(0)) {
    case 0: {
      bool on = command.System().Switch(p1) != 0;
      return p2 == 0 ? on : !on;
    }
    case 1: {
      int64_t right = p2 == 0 ? command.Param(3) : command.Variable(command.Param(3));
      return Compare(command.Variable(p1), right, command.Param(4));
    }
    case 2: {
      int32_t seconds = command.Scripts().PartyValue(TPartyCounter::TimerSeconds);
      return p2 == 0 ? seconds >= p1 : seconds <= p1;
    }
    case 3: {
      int32_t gold = command.Scripts().PartyValue(TPartyCounter::Gold);
      return p2 == 0 ? gold >= p1 : gold <= p1;
    }
    case 4: return p2 == 0 ? command.State().Party.HasItem(p1) : !command.State().Party.HasItem(p1);
    case 5: return ActorCondition(command);
    case 6:
      if (p2 < 0 || p2 > 3) return false;
      return command.Scripts().CharacterByCode(p1, command.Frame.EventId).Facing == p2;
    case 7: return command.World().PartyCharacter.VehicleKind == static_cast<int64_t>(p1) + 1;
    case 8: return command.Frame.StartedByKey != 0;
    case 9: return command.Scripts().Services.Audio.GetMusicLooping();
    default: return false;
  }
}

// The result is stored inverted (0 for true) at the line's depth, so an else line at the same
// depth calls RunBranchIf with 1 and runs only when this condition failed. On failure, the body is
// skipped right away.
void ConditionalBranch(TScriptCommand& command) {
  uint8_t result = Condition(command) ? 0 : 1;
  command.Frame.BranchResult(command.Depth()) = result;
  if (result == 1) command.Frame.SkipToDepth(command.Depth());
}

// The else part runs only when the condition failed.
void Else(TScriptCommand& command) { RunBranchIf(command, 1); }

// Labels and loop starts only mark a place.
void Mark(TScriptCommand&) {}

// The search starts from the first line every time, so the first label with this number wins, and
// the jump can go backward or forward. Execution resumes on the line after the label. When no
// label matches, LineIndex is left alone and the script simply goes on past the jump.
void JumpToLabel(TScriptCommand& command) {
  const auto& lines = command.Frame.Script.Lines;
  int32_t label = command.Param(0);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].Code == kCmdLabel && lines[i].Param(0) == label) {
      command.Frame.LineIndex = static_cast<int32_t>(i + 1);
      return;
    }
  }
}

void EndOfLoop(TScriptCommand& command) {
  const auto& lines = command.Frame.Script.Lines;
  int32_t depth = command.Depth();
  // LineIndex is already past this line.
  for (int64_t i = static_cast<int64_t>(command.Frame.LineIndex) - 2; i >= 0; --i) {
    const TQelEventScriptLine& line = lines[static_cast<size_t>(i)];
    if (line.Code == kCmdLoop && line.Indent == depth) {
      command.Frame.LineIndex = static_cast<int32_t>(i + 1);
      return;
    }
  }
}

// Lines are passed over up to and including the next end of a loop, whatever
// its depth, but never past the script's end line.
void BreakLoop(TScriptCommand& command) {
  TQelgScriptData& frame = command.Frame;
  int32_t count = frame.LineCount();
  int32_t index = frame.LineIndex;
  while (index < count) {
    int32_t code = frame.Script.Lines[static_cast<size_t>(index)].Code;
    // A code of zero or below marks the script's end line. The break comes before the increment,
    // so LineIndex stops on that line and the frame still ends there normally.
    if (code <= 0) break;
    ++index;
    if (code == kCmdEndLoop) break;
  }
  frame.LineIndex = index;
}

// EndFrame is virtual, so the kind decides what ending means: a regular scripter starts its last
// frame over, and the battle scripter also flushes input. After this call, the command's frame and
// line may no longer be valid.
void EndEventProcessing(TScriptCommand& command) { command.Scripter.EndFrame(); }

// Frames pushed for common events carry event id 0, so in those frames the command leaves every
// map event untouched.
void EraseEvent(TScriptCommand& command) {
  if (command.Frame.EventId != 0) command.Scripts().EraseEvent(command.Frame.EventId);
}

// The script of a page of a map event as the map file stores it (not the page in force).
const TQelEventScriptList& StoredPageScript(const TScriptCommand& command, int32_t eventId, int32_t pageId) {
  // The event is looked up by id and then its page by id, straight from the loaded map data, so
  // the page called may differ from the one whose conditions hold now.
  return command.Scripts().Services.MapData.Events.ItemById(eventId).Pages.ItemById(pageId).Script;
}

void CallEvent(TScriptCommand& command) {
  TQelgBaseScripter& scripter = command.Scripter;
  // The count is checked before the push, so a stack already holding exactly 1000 frames still
  // accepts one more, and the next call throws.
  if (scripter.Frames.Count() > TQelgBaseScripter::kMaxCallFrames)
    throw EKelvastError(TQelgBaseScripter::kCallLimitMessage);
  int32_t eventId = 0;
  int32_t pageId = 0;
  // Mode 0 calls a common event by id, with frame event id 0. Mode 1 takes the event and page ids
  // literally. Mode 2 reads both ids from the variables Param(1) and Param(2). Any other mode does
  // nothing.
  switch (command.Param(0)) {
    case 0:
      scripter.PushFrame(command.DataBase().CommonEvents.ItemById(command.Param(1)).Script, 0);
      return;
    case 1:
      eventId = command.Param(1);
      pageId = command.Param(2);
      break;
    case 2:
      eventId = command.Variable(command.Param(1));
      pageId = command.Variable(command.Param(2));
      break;
    default: return;
  }
  // The code 10005 is replaced with the frame's own event before the lookup, so an event can call
  // another page of itself; a common event's frame turns it into 0.
  if (eventId == kThisEvent) eventId = command.Frame.EventId;
  scripter.PushFrame(StoredPageScript(command, eventId, pageId), eventId);
}

void Comment(TScriptCommand& command) {
  TQelgScriptData& frame = command.Frame;
  // Continuation lines that follow the comment are consumed here, so a long comment costs one
  // executed line instead of one per text line. The loop stops at the first other code or when
  // LineAt finds no line.
  while (const TQelEventScriptLine* line = frame.LineAt(frame.LineIndex)) {
    if (line->Code != kCmdCommentLine) break;
    ++frame.LineIndex;
  }
}

}  // namespace

// Each entry pairs a code with its handler. Label and loop lines share Mark because only their
// position matters to JumpToLabel and EndOfLoop.
std::span<const TCommandEntry> FlowCommands() {
  static const TCommandEntry entries[] = {
      {kCmdConditionalBranch, "conditional branch", ConditionalBranch},
      {kCmdLabel, "label", Mark},
      {kCmdJumpToLabel, "jump to label", JumpToLabel},
      {kCmdLoop, "loop", Mark},
      {kCmdBreakLoop, "break loop", BreakLoop},
      {kCmdEndEventProcessing, "end event processing", EndEventProcessing},
      {kCmdEraseEvent, "erase event", EraseEvent},
      {kCmdCallEvent, "call event", CallEvent},
      {kCmdComment, "comment", Comment},
      {kCmdElse, "else", Else},
      {kCmdEndLoop, "end of loop", EndOfLoop},
  };
  return entries;
}

}  // namespace kelvast
