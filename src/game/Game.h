// The running game below its scenes: the game state, the world, the message window, the interpreters and the save file over them.
#pragma once

#include "graphics/GameWindows.h"
#include "script/Scripts.h"
#include "state/GameState.h"
#include "state/LGD_SaveData.h"
#include "windows/MessageWindow.h"
#include "windows/WindowSounds.h"
#include "world/World.h"

namespace kelvast {

class TGame {
 public:
  // Built in this order; the lower layers answer the upper ones' questions at
  // once, and the scenes are connected by Connect before the first frame.
  explicit TGame(const TGameServices& services);
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  TGameState State;
  const TGameServices& Services;
  TWorld World;
  // The sounds and the environment every window of the game is made with.
  TSystemWindowSounds WindowSounds;
  const TWindowEnvironment Windows;
  TQelMessagePool MessagePool;
  TQelMessageWindow MessageWindow;
  TScripts Scripts;
  // Every saved object in its chunk of the save file.
  TQelgSaveData SaveData;

  // The scene that shows the world and the scenes the interpreters open.
  void Connect(TWorldView& view, TScriptScenes& scenes);
  bool Connected() const { return World.Connected() && Scripts.Connected(); }

  // A new game's state before the party is placed: every saved object reset
  // (the battle interpreter with them), the message pool emptied and the window gone.
  void Reset();
};

}  // namespace kelvast
