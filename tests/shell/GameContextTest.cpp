// Two games side by side in one process: each context is built from its own project and nothing of one reaches the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "data/CommandCodes.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/Game.h"
#include "platform/GlimraDraw.h"
#include "platform/MultiInput.h"
#include "scenes/LS_Field.h"
#include "scenes/Scenes.h"
#include "shell/GameContext.h"

namespace kelvast {
namespace {

namespace fs = std::filesystem;

// A project of one 20 x 15 map whose autostart event sets variable 1 to `mark` and
// variable 2 to a draw in 0..9999, then waits 0.3 s and erases itself; the ini
// file names the game `title`.
class TProjectFolder {
 public:
  TProjectFolder(const std::string& name, int32_t mark, const std::string& title)
      : path_(fs::temp_directory_path() / ("kelvast-context-" + std::to_string(::getpid()) + "-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
    TQelDataBase dataBase;
    dataBase.System.StartPartyCount = 0;
    dataBase.Save((path_ / TQelDataBase::kFileName).string());

    TQelMapTree tree;
    tree.Obtain(0);
    tree.Obtain(1).EncounterSteps = 0;
    tree.StartPosition.PartyMapId = 1;
    tree.StartPosition.PartyX = 5;
    tree.StartPosition.PartyY = 5;
    tree.Save((path_ / TQelMapTree::kFileName).string());

    TQelMap map;
    map.Width = 20;
    map.Height = 15;
    map.LowerLayer.Resize(20, 15);
    map.UpperLayer.Resize(20, 15);
    std::fill(map.LowerLayer.Tiles.begin(), map.LowerLayer.Tiles.end(), uint16_t{5000});
    std::fill(map.UpperLayer.Tiles.begin(), map.UpperLayer.Tiles.end(), uint16_t{10000});
    auto& event = map.Events.Obtain(1);
    event.X = 2;
    event.Y = 2;
    auto& page = event.Pages.Obtain(1);
    page.Trigger = 3;  // autostart
    page.Script.Clear();
    auto line = [&page](int32_t code, int32_t indent, std::vector<int32_t> params) {
      TQelEventScriptLine& l = page.Script.Add();
      l.Code = code;
      l.Indent = indent;
      l.Params = std::move(params);
    };
    line(kCmdControlVariables, 0, {0, 1, 0, 0, 0, mark});
    line(kCmdControlVariables, 0, {0, 2, 0, 0, 3, 0, 9999});
    line(kCmdWait, 0, {3});
    line(kCmdEraseEvent, 0, {});
    page.Script.Add();
    map.Save((path_ / TQelMap::FileName(1)).string());

    std::FILE* ini = std::fopen((path_ / "Kelvast.ini").c_str(), "w");
    std::fprintf(ini, "[Kelvast]\nGameTitle=%s\nFullPackageFlag=1\n", title.c_str());
    std::fclose(ini);
  }
  ~TProjectFolder() { fs::remove_all(path_); }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

// A headless, silent game of a project, started on its start position with the screen lit.
std::unique_ptr<TGameContext> StartGame(const TProjectFolder& project, uint64_t seed) {
  TContextSettings settings;
  settings.Project = project.Path();
  settings.Headless = true;
  settings.StartAudio = false;
  settings.LoadFont = false;
  settings.Seed = seed;
  auto context = std::make_unique<TGameContext>(settings);
  context->Start();
  TGame& game = context->Game();
  const auto& start = context->MapTree().StartPosition;
  TQelFieldScene& field = context->Scenes().Field();
  game.State.System.ChangeScene(TSceneId::Field);
  field.RequestTeleport(start.PartyMapId, start.PartyX, start.PartyY);
  field.ProcessTeleport();
  context->Display().Board.Brightness = 100;
  return context;
}

// One frame of the world as the main loop runs it.
void Step(TGameContext& context) {
  context.Game().State.System.FrameCount += 1;
  context.Input().Update();
  context.Scenes().Field().StepWorld();
}

int32_t Var(const TGameContext& context, int32_t id) { return context.Game().State.System.Variable(id); }

TEST(GameContextTest, TwoGamesRunSideBySideWithIndependentResults) {
  TProjectFolder first("first", 11, "First Game");
  TProjectFolder second("second", 22, "Second Game");
  auto a = StartGame(first, 5);
  auto b = StartGame(second, 5);
  auto c = StartGame(first, 6);
  EXPECT_EQ(a->Project.Folder(), first.Path() + "/");
  EXPECT_EQ(b->Project.Folder(), second.Path() + "/");

  // The games take turns; one runs more frames than the others.
  for (int frame = 0; frame < 30; ++frame) {
    Step(*a);
    Step(*b);
    if (frame % 2 == 0) Step(*c);
  }
  Step(*a);

  // Each game ran its own project's script on its own state.
  EXPECT_EQ(Var(*a, 1), 11);
  EXPECT_EQ(Var(*b, 1), 22);
  EXPECT_EQ(Var(*c, 1), 11);
  // Frames are counted per game: a ran 31 of them, b 30, c 15; the script's wait ended
  // in the games that ran enough frames for it.
  EXPECT_EQ(a->Game().State.System.FrameCount, 31);
  EXPECT_EQ(b->Game().State.System.FrameCount, 30);
  EXPECT_EQ(c->Game().State.System.FrameCount, 15);
  EXPECT_EQ(a->Game().World.Map.Events.ById(1).Active, 0);
  EXPECT_EQ(c->Game().World.Map.Events.ById(1).Active, 1);
  // Each game draws from its own random streams: the same seed, the same draw, whatever the other games drew.
  EXPECT_EQ(Var(*a, 2), Var(*b, 2));

  // What one game changes stays in that game.
  a->Game().State.System.SetSwitch(4, 1);
  a->Game().World.PartyCharacter.SetPosition(1, 9, 9);
  EXPECT_EQ(b->Game().State.System.Switch(4), 0);
  EXPECT_EQ(b->Game().World.PartyCharacter.X, 5);
  EXPECT_EQ(c->Game().World.PartyCharacter.X, 5);

  // A game that ends leaves the others playing.
  a.reset();
  Step(*b);
  Step(*c);
  EXPECT_EQ(Var(*b, 1), 22);
  EXPECT_EQ(b->Game().State.System.FrameCount, 31);
}

TEST(GameContextTest, EveryQuestionALayerAsksAboveItHasItsAnswerOnceStarted) {
  TProjectFolder project("connected", 1, "Connected");
  auto context = StartGame(project, 1);
  EXPECT_TRUE(context->Game().Connected());
  // The world reaches the interpreters and the field scene it was connected to.
  EXPECT_EQ(&context->Game().World.Scripts(), static_cast<TWorldScripts*>(&context->Game().Scripts));
  EXPECT_EQ(&context->Game().World.View(), static_cast<TWorldView*>(&context->Scenes().Field()));
  EXPECT_EQ(&context->Game().Scripts.Scenes(), static_cast<TScriptScenes*>(&context->Scenes()));
}

}  // namespace
}  // namespace kelvast
