// A game of a project folder without a window or sound: the player's game context, for the tool's commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/GameContext.h"

namespace kelvast {
class TGlimraBoard;
class TQelFieldScene;
class TQelgSaveData;
}  // namespace kelvast

namespace kelvast::tool {

// The context the player builds, headless and silent, so a save reads and a map
// steps and draws exactly as in the player (a script's message opens its window
// and waits, as it would for a player who presses nothing).
class TToolGame {
 public:
  // Reads the project's database and map tree; a folder without a database is an error.
  explicit TToolGame(const std::string& projectFolder, uint64_t seed = 1);
  ~TToolGame();
  TToolGame(const TToolGame&) = delete;
  TToolGame& operator=(const TToolGame&) = delete;

  TGameContext& Context() { return *context_; }
  TQelgSaveData& State();
  TQelFieldScene& Field();
  // The logical screen the field scene draws on.
  TGlimraBoard& Board();
  const TQelMapTree& Tree() const;

  // A new game whose party stands on map `mapId` at (x, y), set up as a teleport
  // onto a dark screen does it (one world step of the events included); the screen
  // is lit afterwards. Errors name the map.
  void StartOnMap(int32_t mapId, int32_t x, int32_t y);
  // One frame of the world as the main loop runs it, without input, fades or teleports.
  void StepWorld();

 private:
  std::unique_ptr<TGameContext> context_;
};

// The project folder `folder` as an error message would name it, checked to hold a database.
void CheckProjectFolder(const std::string& folder);

}  // namespace kelvast::tool
