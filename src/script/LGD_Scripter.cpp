// The interpreter machine: its chunk table, line execution, frame ends, key codes and the three kinds' frame drivers.
#include "script/LGD_Scripter.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "data/CommandCodes.h"
#include "script/LGD_ScripterCommands.h"
#include "script/Scripts.h"

namespace kelvast {

namespace {

// Message commands wait for a window still up, unless it is closing and was
// open, so the next message reuses it without the opening animation.
constexpr int32_t kMessageWaitCodes[] = {kCmdShowMessage, kCmdMessageOptions, kCmdMessageFace, kCmdShowChoices,
                                         kCmdInputNumber};
// Commands that hand over to another scene wait until the window is gone.
constexpr int32_t kSceneWaitCodes[] = {
    kCmdStartBattle, kCmdOpenShop,    kCmdNameInput,   kCmdTeleport,    kCmdTeleportToMemorizedLocation,
    kCmdEraseScreen, kCmdShowScreen,  kCmdShowPicture, kCmdMovePicture, kCmdErasePicture,
    kCmdPlayMovie,   kCmdOpenSaveMenu, kCmdOpenMainMenu, kCmdGameOver,  kCmdReturnToTitle};

bool Contains(std::span<const int32_t> codes, int32_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool SceneLeftField(const TScripts& scripts) { return !scripts.State.System.InScene(TSceneId::Field); }

// A new event script starts without the face a previous one set.
void RemoveMessageFace(TQelgSystem& system) {
  if (!system.FaceName.empty()) system.SetFace("", 0, false, false);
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
      scripts_.EventScriptEnded(top->EventId);
      RemoveMessageFace(scripts_.State.System);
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

int32_t TQelgBaseScripter::KeyCode(bool held) const {
  const TMultiInput& input = scripts_.Services.Input;
  int32_t code = kScriptKeyNone;
  if (held) {
    if (KeyDirections && input.Dir4 != 0) code = input.Dir4 / 2;
    if (KeyDecision && (input.Held & kButtonDecision)) code = kScriptKeyDecision;
    if (KeyCancel && (input.Held & kButtonCancel)) code = kScriptKeyCancel;
    return code;
  }
  uint16_t pressed = input.Trigger;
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
  const TQelMessageWindow& window = scripts_.MessageWindow;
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
  if (scripts_.InnCheckPending()) {
    if (window.IsCreated()) return false;
    scripts_.FinishInnCheck();
  }
  if (WaitingMoves) {
    if (scripts_.ForcedRoutesRunning()) return false;
    WaitingMoves = 0;
  }
  if (WaitingKey) {
    if (window.IsCreated()) return false;
    int32_t code = KeyCode(false);
    scripts_.State.System.SetVariable(KeyVariable, code);
    scripts_.World.Map.Events.RefreshAll();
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
  if (window.IsCreated()) {
    if (Contains(kMessageWaitCodes, code) && !(window.ClosePhase > 0 && window.WasOpen)) return false;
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
  if (scripts_.MapUnchangedSinceSave()) {
    TQelgBaseScripter::ReadFromStream(reader);
    return;
  }
  // The frames were made for a map that has been edited since: the interpreter stays empty.
  Reset();
}

void TQelgScripter::ShowPoolMessages() {
  TQelMessageWindow& window = scripts_.MessageWindow;
  TQelMessagePool& pool = scripts_.MessagePool;
  scripts_.State.System.MessageActive = 0;
  window.Begin();
  int32_t added = 0;
  while (pool.Count() > 0 && window.LineCount() < 4) {
    std::string text = pool.Pop();
    // An empty string ends a page.
    if (text.empty()) {
      if (added > 0) break;
      continue;
    }
    window.AddLine(text);
    ++added;
  }
  if (added > 0) WaitingMessage = 1;
  else scripts_.CloseMessage();
}

void TQelgScripter::TakeUpScripts() {
  if (const TQelCommonEventItem* ready = scripts_.CommonEvents.FirstAutostartReady()) {
    PushFrame(ready->Script, 0);
    RemoveMessageFace(scripts_.State.System);
  }
  // An event started in the same step goes on top and runs first.
  int32_t eventId = 0;
  bool startedByKey = false;
  if (const TQelEventScriptList* script = scripts_.TakeStartedEvent(eventId, startedByKey)) {
    PushFrame(*script, eventId, startedByKey);
    RemoveMessageFace(scripts_.State.System);
  }
}

void TQelgScripter::Update() {
  if (executing_) return;
  TExecutingScope scope(*this);
  const TQelMessageWindow& window = scripts_.MessageWindow;
  for (int32_t lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (scripts_.Services.Flags.TestPlayMode && scripts_.Services.Input.IsKeyDown(kKeyF10)) {
      // One frame of the running event ends in each frame the key is down.
      if (IsRunning()) {
        scripts_.CloseMessage();
        scripts_.World.PartyCharacter.EndForcedRoute();
        EndFrame();
      }
      return;
    }
    if (scripts_.MessagePool.Count() > 0) {
      if (window.IsCreated() && window.ClosePhase != 1) return;
      ShowPoolMessages();
      return;
    }
    if (!IsRunning()) {
      TakeUpScripts();
      if (!IsRunning()) return;
    }
    if (window.IsCreated() && window.ClosePhase == 0) return;
    if (scripts_.VehicleTransitionRunning()) return;
    if (!ExecuteLine()) return;
    if (SceneLeftField(scripts_)) return;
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
  const TQelMessageWindow& window = scripts_.MessageWindow;
  for (int32_t lines = 0; lines < kMaxLinesPerFrame; ++lines) {
    // Every waiting state is tested before every line, so a wait acts at once
    // and not only after the script has wrapped.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingMessage) {
      if (window.IsCreated()) return;
      WaitingMessage = 0;
    }
    if (!ExecuteLine()) return;
    if (!IsRunning()) return;
    int32_t eventId = TopFrame()->EventId;
    if (eventId != 0 && scripts_.EventErased(eventId)) return;
    if (SceneLeftField(scripts_)) return;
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
  scripts_.Services.Input.Flush();
}

void TQelgBattleScripter::Update() {
  if (executing_) return;
  TExecutingScope scope(*this);
  const TQelMessageWindow& window = scripts_.MessageWindow;
  for (int32_t lines = 0; lines < kMaxLinesPerFrame && IsRunning(); ++lines) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingMessage) {
      if (window.IsCreated()) return;
      WaitingMessage = 0;
    }
    if (!ExecuteLine()) return;
  }
}

}  // namespace kelvast
