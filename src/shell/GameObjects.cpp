// The start-up sequence of the data and game-state objects, shared by the player and the tool's windowless game.
#include "shell/GameObjects.h"

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/GR_System.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "platform/SystemFont.h"
#include "shell/Globals.h"
#include "shell/LGD_SaveData.h"
#include "shell/MessageWindow.h"
#include "shell/WindowEnvironment.h"

namespace kelvast {

TGameObjects::TGameObjects() = default;
TGameObjects::~TGameObjects() = default;

// Each object is made and its global pointed at it before the next one is made. The window
// environment reads the SystemGraphic global, so the graphic must come first. The message window
// takes the environment, so the environment is filled in before the window is constructed.
void TGameObjects::Create(TGlimraDraw& display, TMultiInput& input) {
  Tree = std::make_unique<TQelMapTree>();
  MapTree = Tree.get();
  Map = std::make_unique<TQelMap>();
  MapData = Map.get();
  Tree->Load();
  DataBase().Load();

  Graphic = std::make_unique<TQelSystemGraphic>(&SystemFont());
  SystemGraphic = Graphic.get();
  Sounds = std::make_unique<TSystemWindowSounds>();
  GameWindowEnvironment = TWindowEnvironment{SystemGraphic, &input.Repeat, &display.Board, Sounds.get()};

  State = std::make_unique<TQelgSaveData>();
  // The game state is reset before the message pool and window exist.
  State->Reset();
  Pool = std::make_unique<TQelMessagePool>();
  MessagePool = Pool.get();
  Window = std::make_unique<TQelMessageWindow>(GameWindowEnvironment);
  MessageWindow = Window.get();
}

}  // namespace kelvast
