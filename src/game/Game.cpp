// Putting the running game together: each layer made on the one below, the save chunks collected, the questions between layers connected.
#include "game/Game.h"

#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"

namespace kelvast {

namespace {

std::vector<TSaveChunk> AllChunks(TGameState& state, TWorld& world, TScripts& scripts) {
  std::vector<TSaveChunk> chunks = state.SaveChunks();
  for (auto part : {world.SaveChunks(), scripts.SaveChunks()}) chunks.insert(chunks.end(), part.begin(), part.end());
  return chunks;
}

}  // namespace

TGame::TGame(const TGameServices& services)
    : State(services),
      Services(State.Services),
      World(State),
      WindowSounds(State.System),
      Windows{&Services.SystemGraphic, &Services.Input.Repeat, &Services.Display.Board, &WindowSounds},
      MessageWindow(Windows, World),
      Scripts(World, MessageWindow, MessagePool),
      SaveData(State, AllChunks(State, World, Scripts)) {
  State.Connect(World);
  World.Connect(Scripts);
}

void TGame::Connect(TWorldView& view, TScriptScenes& scenes) {
  World.Connect(view);
  Scripts.Connect(scenes);
}

void TGame::Reset() {
  SaveData.Reset();
  MessagePool.Clear();
  MessageWindow.Release();
}

}  // namespace kelvast
