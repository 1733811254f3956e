// Scripts reading the real party: items, gold, members, actors, the timer, through the game's host.
#include "ScriptFixture.h"
#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "script/LGD_ScripterGameHost.h"
#include "shell/LGD_SaveData.h"

namespace kelvast::test {
namespace {

class GameHost : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBase().Reset();
    DataBase().Actors.Obtain(1).Name = "Ayla";
    DataBase().Actors.Obtain(2).Name = "Bren";
    DataBase().Actors.Obtain(3).Name = "Cato";
    for (int32_t id = 1; id <= 3; ++id) DataBase().Items.Obtain(id).Name = "Potion";
    save_ = std::make_unique<TQelgSaveData>();
    save_->Reset();
    SetScripterHost(&GameScripterHost());
  }
  void TearDown() override {
    SetScripterHost(nullptr);
    save_.reset();
    DataBase().Reset();
  }
  // Runs a script on the map interpreter to its end.
  void Run(std::initializer_list<TLine> lines) {
    Interpreter->Start(0, Script(lines));
    for (int i = 0; i < 3 && Interpreter->IsRunning(); ++i) Interpreter->Update();
  }
  int32_t Var(int32_t id) const { return GameSystem->Variable(id); }
  std::unique_ptr<TQelgSaveData> save_;
};

TEST_F(GameHost, OperandsAndConditionsReadTheParty) {
  PartyInfo->AddMember(2);
  PartyInfo->GainItem(3, 7);
  PartyInfo->GainGold(250);
  Run({SetVar(1, 0, 4, 3, 0),                       // items held
       SetVar(2, 0, 7, 0),                          // gold
       SetVar(3, 0, 7, 2),                          // members
       SetVar(4, 0, 5, 2, 0),                       // actor 2's level
       {12010, 0, {5, 2, 1}, "Bren"}, SetVar(5, 0, 0, 1, 0, 1), EndBlock(0),
       {12010, 0, {5, 3, 0}}, SetVar(6, 0, 0, 1, 0, 1), EndBlock(0),
       {12010, 0, {4, 3, 0}}, SetVar(7, 0, 0, 1, 0, 1), EndBlock(0),
       {12010, 0, {3, 250, 0}}, SetVar(8, 0, 0, 1, 0, 1), EndBlock(0)});
  EXPECT_EQ(Var(1), 7);
  EXPECT_EQ(Var(2), 250);
  EXPECT_EQ(Var(3), PartyInfo->MemberCount);
  EXPECT_GE(Var(3), 1);
  EXPECT_EQ(Var(4), Actors->Actor(2).Level);
  EXPECT_EQ(Var(5), 1) << "actor 2's name";
  EXPECT_EQ(Var(6), 0) << "actor 3 is not a member";
  EXPECT_EQ(Var(7), 1) << "the party has item 3";
  EXPECT_EQ(Var(8), 1) << "gold at least 250";
  // An actor the database lacks.
  Interpreter->Start(0, Script({SetVar(1, 0, 5, 9, 0)}));
  EXPECT_THROW(Interpreter->Update(), ELookupError);
}

TEST_F(GameHost, TimerCommandsDriveThePartysTimer) {
  GameSystem->SetVariable(4, 2);
  Run({{10230, 0, {0, 1, 4}}, {10230, 0, {1, 0, 0, 1, 0}}, SetVar(1, 0, 7, 1)});
  EXPECT_EQ(PartyInfo->TimerSeconds(), 2);
  EXPECT_EQ(Var(1), 2);
  EXPECT_TRUE(PartyInfo->TimerActive);
  Run({{10230, 0, {2}}});
  EXPECT_FALSE(PartyInfo->TimerActive);
}

}  // namespace
}  // namespace kelvast::test
