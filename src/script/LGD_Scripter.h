// The event interpreters: the frame-stack machine shared by all, and the map, parallel and battle kinds.
#pragma once

#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "script/LGD_ScriptData.h"

namespace kelvast {

// Key codes of the key-input command.
enum TScriptKey : int32_t { kScriptKeyNone = 0, kScriptKeyDown = 1, kScriptKeyLeft = 2, kScriptKeyRight = 3,
                            kScriptKeyUp = 4, kScriptKeyDecision = 5, kScriptKeyCancel = 6 };

class TScripts;

class TQelgBaseScripter : public TCatalogBaseItem {
 public:
  explicit TQelgBaseScripter(TScripts& scripts) : scripts_(scripts) {}

  // Lines one interpreter runs in one frame at most, so an endless script without waits still yields.
  static constexpr int32_t kMaxLinesPerFrame = 10000;
  // Frames the call command may stack before it refuses.
  static constexpr int32_t kMaxCallFrames = 1000;
  static constexpr const char* kCallLimitMessage = "Event Call Limit Crossover";

  TQelgScriptDataList Frames;
  uint8_t WaitingMessage = 0;
  uint8_t EndOnEscape = 0;
  uint8_t WaitingMoves = 0;
  uint8_t WaitingKey = 0;
  // The whole id; older saves keep only its low byte.
  int32_t KeyVariable = 0;
  uint8_t KeyDirections = 0;
  uint8_t KeyDecision = 0;
  uint8_t KeyCancel = 0;
  int32_t WaitFrames = 0;

  bool IsRunning() const { return Frames.Count() > 0; }
  TQelgScriptData* TopFrame() const { return Frames.Top(); }

  // Reset, then one frame holding a copy of the script.
  void Start(int32_t eventId, const TQelEventScriptList& script, bool startedByKey = false);
  // A new frame on top, without resetting; the call command refuses beyond the limit itself.
  TQelgScriptData& PushFrame(const TQelEventScriptList& script, int32_t eventId, bool startedByKey = false);
  // Runs one line of the top frame: false when the interpreter must wait (the
  // line was not consumed) or the script ended by escape.
  bool ExecuteLine();
  virtual void EndFrame();
  // The per-frame driver; a call made while the interpreter is executing (a
  // scene step run from inside a command) does nothing.
  virtual void Update() = 0;

  // The game's interpreters and everything they reach.
  TScripts& Scripts() const { return scripts_; }
  // The key-input code from the keys newly pressed, or from those held.
  int32_t KeyCode(bool held) const;
  // After a map change: no frame acts on an event of the new map that shares an old id.
  void DetachFromEvents();

 protected:
  // Shared by the kinds: the frame table under each kind's own class name.
  static TFieldTable MakeFields(const char* className);
  // Marks the interpreter busy for the span of an Update.
  class TExecutingScope {
   public:
    explicit TExecutingScope(TQelgBaseScripter& scripter) : scripter_(scripter) { scripter_.executing_ = true; }
    ~TExecutingScope() { scripter_.executing_ = false; }
    TExecutingScope(const TExecutingScope&) = delete;
    TExecutingScope& operator=(const TExecutingScope&) = delete;

   private:
    TQelgBaseScripter& scripter_;
  };
  bool executing_ = false;
  TScripts& scripts_;
};

// The map interpreter: events the player or the map starts, one at a time,
// autostart common events and the message pool.
class TQelgScripter : public TQelgBaseScripter {
  KELVAST_RECORD_IN(TQelgScripter, scripts_)
 public:
  explicit TQelgScripter(TScripts& scripts) : TQelgBaseScripter(scripts) { Reset(); }
  void Update() override;
  // Saved frames are taken only while the map file is unchanged since the save.
  void ReadFromStream(TByteReader& reader) override;

 private:
  // Step of Update: pool messages into the window.
  void ShowPoolMessages();
  // Step of Update: an idle interpreter takes up an autostart common event and a started event.
  void TakeUpScripts();
};

// A parallel process of a map event page or a common event: loops its script.
class TQelgRegularScripter : public TQelgBaseScripter {
  KELVAST_RECORD_IN(TQelgRegularScripter, scripts_)
 public:
  explicit TQelgRegularScripter(TScripts& scripts) : TQelgBaseScripter(scripts) { Reset(); }
  // The last frame starts over instead of ending.
  void EndFrame() override;
  void Update() override;
};

// Runs the battle event pages of the troop.
class TQelgBattleScripter : public TQelgBaseScripter {
  KELVAST_RECORD_IN(TQelgBattleScripter, scripts_)
 public:
  static constexpr int32_t kPageCount = 100;
  // Pages 1..100 that already ran this turn (index 0 unused); never saved.
  std::array<bool, kPageCount + 1> PageRan{};

  explicit TQelgBattleScripter(TScripts& scripts) : TQelgBaseScripter(scripts) { Reset(); }
  void Reset() override;
  // Flushes the input so no press carries over into the battle's own windows.
  void EndFrame() override;
  void Update() override;
};

}  // namespace kelvast
