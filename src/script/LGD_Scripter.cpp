// The interpreter machine: its chunk table, line execution, frame ends, key codes and the three kinds' frame drivers.
#include "script/LGD_Scripter.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "world/LGD_CmnEvent.h"

namespace kelvast {

TQelgScripter* Interpreter = nullptr;
TQelgBattleScripter* BattleInterpreter = nullptr;

void AssertionFailure(const char* unit) { throw EKelvastError(std::string("Assertion failure (") + unit + ")"); }

namespace {

// Message commands wait for a window still up, unless it is closing and was
// open, so the next message reuses it without the opening animation.
constexpr int32_t kMessageWaitCodes[] = {10110, 10120, 10130, 10140, 10150};
// Commands that hand over to another scene wait until the window is gone.
constexpr int32_t kSceneWaitCodes[] = {10710, 10720, 10740, 10810, 10830, 11010, 11020, 11110,
                                       11120, 11130, 11560, 11910, 11950, 12420, 12510};

bool Contains(std::span<const int32_t> codes, int32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool SceneLeftField() { return GameSystem && GameSystem->Scene != 0; }

// A new event script starts without the face a previous one set.
void RemoveMessageFace() {
  if (GameSystem && !GameSystem->FaceName.empty()) GameSystem->SetFace("", 0, false, false);
}

// The low byte of the key variable, as older saves hold it.
TFieldDef KeyVariableLowByte() {
  TFieldDef f = Flag<&TQelgBaseScripter::KeyVariable>(22, "KeyVariable", 0);
  f.SetInt = [](TCatalogBaseItem& o, int32_t v) {
    static_cast<TQelgBaseScripter&>(o).KeyVariable = static_cast<uint8_t>(v);
  };
  return f;
}

}  // namespace

// ---- Chunk table ----

TFieldTable TQelgBaseScripter::MakeFields(const char* className) {
  using C = TQelgBaseScripter;
  return TFieldTable(className,
                     {List<&C::Frames>(1, "Frames"), Flag<&C::WaitingMessage>(4, "WaitingMessage", 0),
                      Flag<&C::EndOnEscape>(11, "EndOnEscape", 0), Flag<&C::WaitingMoves>(13, "WaitingMoves", 0),
                      Flag<&C::WaitingKey>(21, "WaitingKey", 0), KeyVariableLowByte(),
                      Flag<&C::KeyDirections>(23, "KeyDirections", 0), Flag<&C::KeyDecision>(24, "KeyDecision", 0),
                      Flag<&C::KeyCancel>(25, "KeyCancel", 0),
                      // The whole key variable id, read after the low byte; readers that do not know it skip it.
                      Int<&C::KeyVariable>(26, "KeyVariableId", 0), Int<&C::WaitFrames>(31, "WaitFrames", 0)});
}

const TFieldTable& TQelgScripter::Fields() const {
  static const TFieldTable table = MakeFields("TQelgScripter");
  return table;
}
const TFieldTable& TQelgRegularScripter::Fields() const {
  static const TFieldTable table = MakeFields("TQelgRegularScripter");
  return table;
}
const TFieldTable& TQelgBattleScripter::Fields() const {
  static const TFieldTable table = MakeFields("TQelgBattleScripter");
  return table;
}

// ---- Frames ----

void TQelgBaseScripter::Start(int32_t eventId, const TQelEventScriptList& script, bool startedByKey) {
  Reset();
  PushFrame(script, eventId, startedByKey);
}

TQelgScriptData& TQelgBaseScripter::PushFrame(const TQelEventScriptList& script, int32_t eventId, bool startedByKey) {
  TQelgScriptData& frame = Frames.Push();
  frame.SetScript(script);
  frame.EventId = eventId;
  frame.StartedByKey = startedByKey ? 1 : 0;
  return frame;
}

void TQelgBaseScripter::EndFrame() {
  TQelgScriptData* top = TopFrame();
  if (top && top->EventId != 0) {
    // The event's script is over once no frame below it belongs to an event
    // (an autostart common event taken up in the same step may lie beneath).
    bool below = false;
    for (int i = 0; i + 1 < Frames.Count(); ++i) below = below || Frames.Items(i)->EventId != 0;
    if (!below) {
      Host().EventScriptEnded(top->EventId);
      RemoveMessageFace();
    }
  }
  Frames.Pop();
  WaitingMessage = 0;
  WaitingMoves = 0;
  WaitingKey = 0;
  WaitFrames = 0;
}

void TQelgBaseScripter::DetachFromEvents() {
  for (auto& frame : Frames) frame.EventId = 0;
}

TScriptCharacter TQelgBaseScripter::CharacterFor(int32_t code, const TQelgScriptData& frame) const {
  return Host().CharacterFor(code, frame.EventId);
}

int32_t TQelgBaseScripter::KeyCode(bool held) const {
  if (!Input) return kScriptKeyNone;
  int32_t code = kScriptKeyNone;
  if (held) {
    if (KeyDirections && Input->Dir4 != 0) code = Input->Dir4 / 2;
    if (KeyDecision && (Input->Held & kButtonDecision)) code = kScriptKeyDecision;
    if (KeyCancel && (Input->Held & kButtonCancel)) code = kScriptKeyCancel;
    return code;
  }
  uint16_t pressed = Input->Trigger;
  if (KeyDirections) {
    if (pressed & kButtonUp) code = kScriptKeyUp;
    else if (pressed & kButtonRight) code = kScriptKeyRight;
    else if (pressed & kButtonLeft) code = kScriptKeyLeft;
    else if (pressed & kButtonDown) code = kScriptKeyDown;
  }
  if (KeyDecision && (pressed & kButtonDecision)) code = kScriptKeyDecision;
  if (KeyCancel && (pressed & kButtonCancel)) code = kScriptKeyCancel;
  return code;
}

// ---- Executing one line ----

bool TQelgBaseScripter::ExecuteLine() {
  TScripterHost& host = Host();
  if (EndOnEscape) {
    EndOnEscape = 0;
    // The battle scene left its result in the byte of the battle line's depth.
    if (TQelgScriptData* frame = TopFrame()) {
      const TQelEventScriptLine* battleLine = frame->LineAt(static_cast<int64_t>(frame->LineIndex) - 1);
      if (frame->BranchResult(battleLine ? battleLine->Indent : 0) == 1) {
        EndFrame();
        return false;
      }
    }
  }
  if (host.InnCheckPending()) {
    if (host.MessageCreated()) return false;
    host.FinishInnCheck();
  }
  if (WaitingMoves) {
    if (host.ForcedRoutesRunning()) return false;
    WaitingMoves = 0;
  }
  if (WaitingKey) {
    if (host.MessageCreated()) return false;
    int32_t code = KeyCode(false);
    if (GameSystem) GameSystem->SetVariable(KeyVariable, code);
    host.RefreshAll();
    // The wait ends on the key itself, whatever variable id it was stored into.
    if (code == kScriptKeyNone) return false;
    WaitingKey = 0;
  }

  TQelgScriptData* frame = TopFrame();
  if (!frame) AssertionFailure("LGD_Scripter");
  const TQelEventScriptLine* line = frame->LineAt(frame->LineIndex);
  if (!line) {
    // A script that runs past its last line (one stored without its end line,
    // or a skip that found no closing line) ends as if it had reached its end.
    EndFrame();
    return true;
  }
  int32_t code = line->Code;
  if (host.MessageCreated()) {
    if (Contains(kMessageWaitCodes, code) && !(host.MessageClosePhase() > 0 && host.MessageWasOpen())) return false;
    if (Contains(kSceneWaitCodes, code)) return false;
  }
  ++frame->LineIndex;
  if (code <= 0) {
    EndFrame();
    return true;
  }
  if (const TCommandEntry* entry = FindCommand(code)) {
    TScriptCommand command{*this, *frame, *line};
    entry->Handler(command);
  }
  return true;
}

// ---- The map interpreter ----

void TQelgScripter::ReadFromStream(TByteReader& reader) {
  if (Host().MapUnchangedSinceSave()) {
    TQelgBaseScripter::ReadFromStream(reader);
    return;
  }
  // The frames were made for a map that has been edited since: the interpreter stays empty.
  Reset();
}

void TQelgScripter::ShowPoolMessages() {
  TScripterHost& host = Host();
  if (GameSystem) GameSystem->MessageActive = 0;
  host.MessageBegin();
  int32_t added = 0;
  while (host.PoolCount() > 0 && host.MessageLineCount() < 4) {
    std::string text = host.PoolPop();
    // An empty string ends a page.
    if (text.empty()) {
      if (added > 0) break;
      continue;
    }
    host.MessageAddLine(text);
    ++added;
  }
  if (added > 0) WaitingMessage = 1;
  else host.CloseMessage();
}

void TQelgScripter::TakeUpScripts() {
  if (CommonEvents) {
    if (const TQelCommonEventItem* ready = CommonEvents->FirstAutostartReady()) {
      PushFrame(ready->Script, 0);
      RemoveMessageFace();
    }
  }
  // An event started in the same step goes on top and runs first.
  TStartedEvent event;
  if (Host().TakeStartedEvent(event) && event.Active && event.Script) {
    PushFrame(*event.Script, event.EventId, event.StartedByKey);
    RemoveMessageFace();
  }
}

void TQelgScripter::Update() {
  if (executing_) return;
  TExecutingScope scope(*this);
  TScripterHost& host = Host();
  for (int32_t lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (TestPlayMode && Input && Input->IsKeyDown(kKeyF10)) {
      // One frame of the running event ends in each frame the key is down.
      if (IsRunning()) {
        host.CloseMessage();
        host.EndPartyForcedRoute();
        EndFrame();
      }
      return;
    }
    if (host.PoolCount() > 0) {
      if (host.MessageCreated() && host.MessageClosePhase() != 1) return;
      ShowPoolMessages();
      return;
    }
    if (!IsRunning()) {
      TakeUpScripts();
      if (!IsRunning()) return;
    }
    if (host.MessageCreated() && host.MessageClosePhase() == 0) return;
    if (host.VehicleTransitionRunning()) return;
    if (!ExecuteLine()) return;
    if (SceneLeftField()) return;
  }
}

// ---- Parallel processes ----

void TQelgRegularScripter::EndFrame() {
  if (Frames.Count() == 1) {
    TopFrame()->LineIndex = 0;
    return;
  }
  TQelgBaseScripter::EndFrame();
}

void TQelgRegularScripter::Update() {
  if (executing_ || !IsRunning()) return;
  TExecutingScope scope(*this);
  TScripterHost& host = Host();
  for (int32_t lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    // Every waiting state is tested before every line, so a wait acts at once
    // and not only after the script has wrapped.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingMessage) {
      if (host.MessageCreated()) return;
      WaitingMessage = 0;
    }
    if (!ExecuteLine()) return;
    if (!IsRunning()) return;
    int32_t eventId = TopFrame()->EventId;
    if (eventId != 0 && host.EventErased(eventId)) return;
    if (SceneLeftField()) return;
    // Once through per frame: stop where the script has just wrapped to its start.
    if (Frames.Count() == 1 && TopFrame()->LineIndex == 0) return;
  }
}

// ---- The battle interpreter ----

void TQelgBattleScripter::Reset() {
  TQelgBaseScripter::Reset();
  PageRan.fill(false);
}

void TQelgBattleScripter::EndFrame() {
  TQelgBaseScripter::EndFrame();
  if (Input) Input->Flush();
}

void TQelgBattleScripter::Update() {
  if (executing_) return;
  TExecutingScope scope(*this);
  TScripterHost& host = Host();
  for (int32_t lines = 0; lines < kMaxLinesPerFrame && IsRunning(); ++lines) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingMessage) {
      if (host.MessageCreated()) return;
      WaitingMessage = 0;
    }
    if (!ExecuteLine()) return;
  }
}

}  // namespace kelvast
