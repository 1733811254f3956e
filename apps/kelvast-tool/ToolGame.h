// A game of a project folder without a window or sound: the data, the game state and the field scene, for the tool's commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/GameObjects.h"

namespace kelvast {
class TGlimraBoard;
class TGlimraDraw;
class TMultiInput;
class TQelFieldScene;
}  // namespace kelvast

namespace kelvast::tool {

// Creates what the player creates at start-up, minus the window, the sound and
// the scenes other than the field, and connects the same game links, so a save
// reads and a map steps and draws exactly as in the player (a script's message
// opens its window and waits, as it would for a player who presses nothing). One at a time:
// it points the program's shared globals at its objects.
class TToolGame {
 public:
  // Reads the project's database and map tree; a folder without a database is an error.
  explicit TToolGame(const std::string& projectFolder);
  ~TToolGame();
  TToolGame(const TToolGame&) = delete;
  TToolGame& operator=(const TToolGame&) = delete;

  TQelgSaveData& State() { return *objects_.State; }
  TQelFieldScene& Field() { return *field_; }
  // The logical screen the field scene draws on.
  TGlimraBoard& Board();
  const TQelMapTree& Tree() const { return *objects_.Tree; }

  // A new game whose party stands on map `mapId` at (x, y), set up as a teleport
  // onto a dark screen does it (one world step of the events included); the screen
  // is lit afterwards. Errors name the map.
  void StartOnMap(int32_t mapId, int32_t x, int32_t y);
  // One frame of the world as the main loop runs it, without input, fades or teleports.
  void StepWorld();

 private:
  std::unique_ptr<TGlimraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  TGameObjects objects_;
  std::unique_ptr<TQelFieldScene> field_;
};

// The project folder `folder` as an error message would name it, checked to hold a database.
void CheckProjectFolder(const std::string& folder);

}  // namespace kelvast::tool
