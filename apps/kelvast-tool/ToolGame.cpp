// The tool's windowless game: the player's start-up objects for one project, hooked together as the player hooks them.
#include "ToolGame.h"

#include <filesystem>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/FileLookup.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/ProjectPaths.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/SystemFont.h"
#include "shell/GameLinks.h"
#include "shell/GameObjects.h"
#include "shell/Globals.h"
#include "shell/LGD_SaveData.h"
#include "shell/MessageWindow.h"
#include "shell/WindowEnvironment.h"
#include "world/LS_Field.h"

namespace kelvast::tool {

void CheckProjectFolder(const std::string& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) throw EKelvastError("Not a folder: " + folder);
  if (!FindFileIgnoringCase(folder, TQelDataBase::kFileName))
    throw EKelvastError("Not a project folder (no " + std::string(TQelDataBase::kFileName) + "): " + folder);
}

TToolGame::TToolGame(const std::string& projectFolder) {
  CheckProjectFolder(projectFolder);
  SetProgramFolder(projectFolder);
  display_ = std::make_unique<TGlimraDraw>(CreateHeadlessBackEnd());
  kelvast::Display = display_.get();
  display_->SetFrameRate(60);
  display_->Start();
  input_ = std::make_unique<TMultiInput>();
  Input = input_.get();
  display_->SetInputSink(input_.get());

  objects_.Create(*display_, *input_);
  field_ = std::make_unique<TQelFieldScene>(*display_, *input_);
  FieldScene = field_.get();
  ConnectGameLinks();
}

TToolGame::~TToolGame() {
  // Unhooked and freed in the player's order, the globals first.
  DisconnectGameLinks();
  FieldScene = nullptr;
  MessageWindow = nullptr;
  MessagePool = nullptr;
  SystemGraphic = nullptr;
  GameWindowEnvironment = TWindowEnvironment{};
  kelvast::Display = nullptr;
  Input = nullptr;
  kelvast::MapTree = nullptr;
  MapData = nullptr;
  objects_.State.reset();
  field_.reset();
  objects_.Window.reset();
  objects_.Pool.reset();
  objects_.Sounds.reset();
  objects_.Graphic.reset();
  objects_.Map.reset();
  objects_.Tree.reset();
  input_.reset();
  display_.reset();
}

void TToolGame::StartOnMap(int32_t mapId, int32_t x, int32_t y) {
  objects_.State->Reset();
  // A dark screen: the teleport neither erases nor shows with a transition.
  display_->Board.Brightness = 0;
  try {
    field_->RequestTeleport(mapId, x, y);
    field_->ProcessTeleport();
  } catch (const std::exception& e) {
    throw EKelvastError("Map " + std::to_string(mapId) + ": " + e.what());
  }
  display_->Board.Brightness = 100;
}

TGlimraBoard& TToolGame::Board() { return display_->Board; }

void TToolGame::StepWorld() {
  GameSystem->FrameCount += 1;
  input_->Update();
  field_->StepWorld();
}

}  // namespace kelvast::tool
