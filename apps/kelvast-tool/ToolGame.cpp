// The tool's windowless game: the player's game context for one project, headless and silent.
#include "ToolGame.h"

#include <filesystem>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/FileLookup.h"
#include "game/Game.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "scenes/LS_Field.h"
#include "scenes/Scenes.h"

namespace kelvast::tool {

// Calls the error_code overload of is_directory, so a missing or unreadable path yields false and
// this message instead of a filesystem exception. The database file is matched ignoring letter
// case.
void CheckProjectFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) throw EKelvastError("Not a folder: " + folder);
  if (!FindFileIgnoringCase(folder, TQelDataBase::kFileName))
    throw EKelvastError("Not a project folder (no " + std::string(TQelDataBase::kFileName) + "): " + folder);
}

// The folder is checked before the context is built, so a wrong folder gets a plain message. A
// fixed seed (default 1) lets repeated runs draw the same.
TToolGame::TToolGame(const std::string& projectFolder, uint64_t seed) {
  CheckProjectFolder(projectFolder);
  TContextSettings settings;
  settings.Project = projectFolder;
  settings.Headless = true;
  settings.StartAudio = false;
  settings.Seed = seed;
  context_ = std::make_unique<TGameContext>(settings);
  context_->Start();
}

TToolGame::~TToolGame() = default;

TQelgSaveData& TToolGame::State() { return context_->Game().SaveData; }
TQelFieldScene& TToolGame::Field() { return context_->Scenes().Field(); }
TGlimraBoard& TToolGame::Board() { return context_->Display().Board; }
const TQelMapTree& TToolGame::Tree() const { return context_->MapTree(); }

void TToolGame::StartOnMap(int32_t mapId, int32_t x, int32_t y) {
  // A fresh game comes before the teleport, so nothing from an earlier StartOnMap carries over.
  context_->Game().Reset();
  TGlimraDraw& display = context_->Display();
  // A dark screen: the teleport neither erases nor shows with a transition.
  display.Board.Brightness = 0;
  // Any failure of the teleport is rethrown naming the map, as in "Map 5: …".
  try {
    Field().RequestTeleport(mapId, x, y);
    Field().ProcessTeleport();
  } catch (const std::exception& e) {
    throw EKelvastError("Map " + std::to_string(mapId) + ": " + e.what());
  }
  // Only reached when the teleport succeeded.
  display.Board.Brightness = 100;
}

void TToolGame::StepWorld() {
  // The frame counter is advanced before input and the world step, so both see the new frame
  // number.
  context_->Game().State.System.FrameCount += 1;
  context_->Input().Update();
  Field().StepWorld();
}

}  // namespace kelvast::tool
