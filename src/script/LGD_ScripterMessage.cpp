// The interpreter commands of messages, choices and number input.
#include "script/LGD_ScripterCommands.h"
#include "data/CommandCodes.h"

#include <algorithm>


namespace kelvast {

namespace {

constexpr int32_t kWindowLines = 4;
// Choice lines with an index above this are the cancel branch: never listed.
constexpr int32_t kLastListedChoice = 3;
// More digits than a variable's six cannot be stored.
constexpr int32_t kMaxNumberDigits = 6;

// A window neither created nor closing is reused as it stands; otherwise a new message begins.
void BeginUnlessOpen(TScriptCommand& command) {
  if (!command.Window().IsCreated() || command.Window().ClosePhase > 0) BeginScriptMessage(command);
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
    if (line->Code != kCmdChoiceBranch) break;
    ++count;
  }
  return count;
}

void ShowChoices(TScriptCommand& command) {
  BeginUnlessOpen(command);
  TQelgScriptData& frame = command.Frame;
  int32_t depth = command.Depth();
  // The lines after this one (LineIndex already points past it) at its depth.
  for (int64_t i = frame.LineIndex; const TQelEventScriptLine* line = frame.LineAt(i); ++i) {
    if (line->Indent < depth) break;
    if (line->Indent > depth) continue;
    if (line->Code != kCmdChoiceBranch || line->Param(0) > kLastListedChoice) break;
    command.Window().AddChoice(line->Text);
  }
  command.Scripter.WaitingMessage = 1;
  command.Scripts().AskChoice(command.Param(0), frame.BranchTargetAt(depth));
}

void InputNumber(TScriptCommand& command) {
  BeginUnlessOpen(command);
  command.Scripts().AskNumber(std::clamp(command.Param(0), 0, kMaxNumberDigits), command.Param(1));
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
  BeginScriptMessage(command);
  command.Window().AddLine(command.Line.Text);
  TQelgScriptData& frame = command.Frame;
  // Continuation lines; the window drops those beyond its fourth line.
  while (const TQelEventScriptLine* next = frame.LineAt(frame.LineIndex)) {
    if (next->Code != kCmdMessageLine) break;
    command.Window().AddLine(next->Text);
    ++frame.LineIndex;
  }
  command.Scripter.WaitingMessage = 1;

  // Choices or a number input that fit under the text share its window.
  const TQelEventScriptLine* next = frame.LineAt(frame.LineIndex);
  if (!next) return;
  int32_t held = command.Window().LineCount();
  if (next->Code == kCmdShowChoices) {
    if (ChoiceLineCount(frame, frame.LineIndex) + held <= kWindowLines) RunFollowing(command, ShowChoices);
  } else if (next->Code == kCmdInputNumber && held < kWindowLines) {
    RunFollowing(command, InputNumber);
  }
}

void MessageOptions(TScriptCommand& command) {
  command.System().MessageTransparent = command.Param(0);
  command.System().MessagePosition = std::clamp(command.Param(1), 0, 2);
  command.System().MessageAvoidParty = command.Param(2) != 0 ? 1 : 0;
  command.System().MessageAllowMoving = command.Param(3) != 0 ? 1 : 0;
}

void MessageFace(TScriptCommand& command) {
  command.System().SetFace(command.Line.Text, std::max(command.Param(0), 0), command.Param(1) != 0,
                      command.Param(2) != 0);
}

// Branch lines of the blocks: only the body whose value the block left runs.
// The player's answer, kept by the window's side until now, is taken first.
void ChoiceBranch(TScriptCommand& command) {
  command.Scripts().CollectChoice();
  RunBranchIf(command, command.Param(0));
}

}  // namespace

std::span<const TCommandEntry> MessageCommands() {
  static const TCommandEntry entries[] = {
      {kCmdShowMessage, "show message", ShowMessage},
      {kCmdMessageOptions, "message options", MessageOptions},
      {kCmdMessageFace, "message face", MessageFace},
      {kCmdShowChoices, "show choices", ShowChoices},
      {kCmdInputNumber, "input number", InputNumber},
      {kCmdChoiceBranch, "choice branch", ChoiceBranch},
  };
  return entries;
}

}  // namespace kelvast
