// Scripts reading the real party: items, gold, members, actors, the timer.
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"

namespace kelvast::test {
namespace {

class GameHost : public ScriptTest {
 protected:
  void FillDataBase(TQelDataBase& db) override {
    db.Actors.Obtain(1).Name = "Ayla";
    db.Actors.Obtain(2).Name = "Bren";
    db.Actors.Obtain(3).Name = "Cato";
    for (int32_t id = 1; id <= 3; ++id) db.Items.Obtain(id).Name = "Potion";
  }
  // Runs a script on the map interpreter to its end.
  void Run(std::initializer_list<TLine> lines) {
    interpreter_.Start(0, Script(lines));
    // Three frames are enough for these scripts. A script that runs longer is left unfinished.
    for (int i = 0; i < 3 && interpreter_.IsRunning(); ++i) interpreter_.Update();
  }
  TQelgPartyInfo& Party() { return game_.State().Party; }
};

TEST_F(GameHost, OperandsAndConditionsReadTheParty) {
  // Actor 2 joins, 7 of item 3 and 250 gold are added. Each SetVar operand and each 12010
  // condition below reads one of these back.
  Party().AddMember(2);
  Party().GainItem(3, 7);
  Party().GainGold(250);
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
  EXPECT_EQ(Var(3), Party().MemberCount);
  // At least the added actor 2 is a member.
  EXPECT_GE(Var(3), 1);
  EXPECT_EQ(Var(4), game_.State().Actors.Actor(2).Level);
  EXPECT_EQ(Var(5), 1) << "actor 2's name";
  EXPECT_EQ(Var(6), 0) << "actor 3 is not a member";
  EXPECT_EQ(Var(7), 1) << "the party has item 3";
  EXPECT_EQ(Var(8), 1) << "gold at least 250";
  // An actor the database lacks.
  interpreter_.Start(0, Script({SetVar(1, 0, 5, 9, 0)}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
}

TEST_F(GameHost, TimerCommandsDriveThePartysTimer) {
  // The first timer line takes its seconds from variable 4, which holds 2, and the next starts the
  // timer. SetVar then reads the 2 seconds back into variable 1.
  system_.SetVariable(4, 2);
  Run({{10230, 0, {0, 1, 4}}, {10230, 0, {1, 0, 0, 1, 0}}, SetVar(1, 0, 7, 1)});
  EXPECT_EQ(Party().TimerSeconds(), 2);
  EXPECT_EQ(Var(1), 2);
  EXPECT_TRUE(Party().TimerActive);
  // A 12 line with kind 2 stops the timer.
  Run({{10230, 0, {2}}});
  EXPECT_FALSE(Party().TimerActive);
}

}  // namespace
}  // namespace kelvast::test
