// The interpreter commands of messages, choices and number input.
#include "script/LGD_ScripterCommands.h"

#include <algorithm>

#include "shell/Globals.h"
#include "shell/LGD_System.h"

namespace kelvast {

namespace {

constexpr int32_t kWindowLines = 4;
// Choice lines with an index above this are the cancel branch: never listed.
constexpr int32_t kLastListedChoice = 3;
// More digits than a variable's six cannot be stored.
constexpr int32_t kMaxNumberDigits = 6;

// A window neither created nor closing is reused as it stands; otherwise a new message begins.
void BeginUnlessOpen() {
  TScripterHost& host = Host();
  if (!host.MessageCreated() || host.MessageClosePhase() > 0) BeginScriptMessage();
}

// The choice lines of the show-choices line at `index` (its branches, the
// cancel branch included): lines with code 20140 at its depth up to the first
// line at that depth with another code.
int32_t ChoiceLineCount(const TQelgScriptData& frame, int32_t index) {
  const TQelEventScriptLine* head = frame.LineAt(index);
  if (!head) return 0;
  int32_t count = 0;
  for (int64_t i = static_cast<int64_t>(index) + 1; const TQelEventScriptLine* line = frame.LineAt(i); ++i) {
    if (line->Indent < head->Indent) break;
    if (line->Indent > head->Indent) continue;
    if (line->Code != 20140) break;
    ++count;
  }
  return count;
}

void ShowChoices(TScriptCommand& command) {
  TScripterHost& host = Host();
  BeginUnlessOpen();
  TQelgScriptData& frame = command.Frame;
  int32_t depth = command.Depth();
  // The lines after this one (LineIndex already points past it) at its depth.
  for (int64_t i = frame.LineIndex; const TQelEventScriptLine* line = frame.LineAt(i); ++i) {
    if (line->Indent < depth) break;
    if (line->Indent > depth) continue;
    if (line->Code != 20140 || line->Param(0) > kLastListedChoice) break;
    host.MessageAddChoice(line->Text);
  }
  command.Scripter.WaitingMessage = 1;
  host.MessageAskChoice(command.Param(0), frame.BranchTargetAt(depth));
}

void InputNumber(TScriptCommand& command) {
  BeginUnlessOpen();
  Host().MessageAskNumber(std::clamp(command.Param(0), 0, kMaxNumberDigits), command.Param(1));
  command.Scripter.WaitingMessage = 1;
}

// The next line when it has `code`, consumed and run in the window just filled.
void RunFollowing(TScriptCommand& command, void (*handler)(TScriptCommand&)) {
  TQelgScriptData& frame = command.Frame;
  const TQelEventScriptLine* next = frame.LineAt(frame.LineIndex);
  if (!next) return;
  ++frame.LineIndex;
  TScriptCommand following{command.Scripter, frame, *next};
  handler(following);
}

void ShowMessage(TScriptCommand& command) {
  TScripterHost& host = Host();
  BeginScriptMessage();
  host.MessageAddLine(command.Line.Text);
  TQelgScriptData& frame = command.Frame;
  // Continuation lines; the window drops those beyond its fourth line.
  while (const TQelEventScriptLine* next = frame.LineAt(frame.LineIndex)) {
    if (next->Code != 20110) break;
    host.MessageAddLine(next->Text);
    ++frame.LineIndex;
  }
  command.Scripter.WaitingMessage = 1;

  // Choices or a number input that fit under the text share its window.
  const TQelEventScriptLine* next = frame.LineAt(frame.LineIndex);
  if (!next) return;
  int32_t held = host.MessageLineCount();
  if (next->Code == 10140) {
    if (ChoiceLineCount(frame, frame.LineIndex) + held <= kWindowLines) RunFollowing(command, ShowChoices);
  } else if (next->Code == 10150 && held < kWindowLines) {
    RunFollowing(command, InputNumber);
  }
}

void MessageOptions(TScriptCommand& command) {
  if (!GameSystem) return;
  GameSystem->MessageTransparent = command.Param(0);
  GameSystem->MessagePosition = std::clamp(command.Param(1), 0, 2);
  GameSystem->MessageAvoidParty = command.Param(2) != 0 ? 1 : 0;
  GameSystem->MessageAllowMoving = command.Param(3) != 0 ? 1 : 0;
}

void MessageFace(TScriptCommand& command) {
  if (!GameSystem) return;
  GameSystem->SetFace(command.Line.Text, std::max(command.Param(0), 0), command.Param(1) != 0,
                      command.Param(2) != 0);
}

// Branch lines of the blocks: only the body whose value the block left runs.
// The player's answer, kept by the window's side until now, is taken first.
void Branch20140(TScriptCommand& command) {
  Host().MessageCollectChoice();
  RunBranchIf(command, command.Param(0));
}

}  // namespace

std::span<const TCommandEntry> MessageCommands() {
  static const TCommandEntry entries[] = {
      {10110, "show message", ShowMessage},
      {10120, "message options", MessageOptions},
      {10130, "message face", MessageFace},
      {10140, "show choices", ShowChoices},
      {10150, "input number", InputNumber},
      {20140, "choice branch", Branch20140},
  };
  return entries;
}

}  // namespace kelvast
