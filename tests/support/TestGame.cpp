// The test game's parts in the order a game context makes them.
#include "TestGame.h"

namespace kelvast::test {

TTestGame::TTestGame(const std::string& projectFolder, uint64_t seed)
    : Project(projectFolder),
      Display(CreateHeadlessBackEnd()),
      SystemGraphic(Project),
      Services{Project, DataBase, MapTree, MapData, Display, Input, Audio, SystemGraphic, Random, Flags},
      Game(Services) {
  Random.Seed(seed);
  Display.SetFrameRate(60);
  Display.Start();
  Display.SetInputSink(&Input);
  Game.Connect(View, Scenes);
}

}  // namespace kelvast::test
