// Gold, item, member and actor commands run on the real party and actors.
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "data/LD_Item.h"
#include "data/LD_Status.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/Random.h"
#include "windows/MessageWindow.h"

namespace kelvast::test {
namespace {

// Items of the fixture's database.
constexpr int32_t kSword = 1;       // one-handed weapon
constexpr int32_t kDagger = 2;      // one-handed weapon
constexpr int32_t kGreatAxe = 3;    // two-handed weapon
constexpr int32_t kShield = 4;
constexpr int32_t kArmor = 5;
constexpr int32_t kHelmet = 6;
constexpr int32_t kRing = 7;
constexpr int32_t kPotion = 8;      // medicine: worn nowhere

class PartyCommands : public ScriptTest {
 protected:
  void FillDataBase(TQelDataBase& db) override {
    db.Actors.Obtain(1).Name = "Ayla";
    db.Actors.Obtain(2).Name = "Bren";
    db.Actors.Obtain(3).Name = "Cato";
    db.Actors.Obtain(4).Name = "Dara";
    db.Actors.Obtain(5).Name = "Edda";
    db.Actors.Obtain(1).TwoWeapons = 1;
    const std::pair<int32_t, uint8_t> items[] = {
        {kSword, TQelItemItem::kWeapon}, {kDagger, TQelItemItem::kWeapon}, {kGreatAxe, TQelItemItem::kWeapon},
        {kShield, TQelItemItem::kShield}, {kArmor, TQelItemItem::kArmor}, {kHelmet, TQelItemItem::kHelmet},
        {kRing, TQelItemItem::kAccessory}, {kPotion, TQelItemItem::kMedicine}};
    for (auto [id, type] : items) {
      TQelItemItem& item = db.Items.Obtain(id);
      item.Name = "Item";
      item.ItemType = type;
    }
    db.Items.Obtain(kGreatAxe).TwoHanded = 1;
    db.Conditions.Obtain(TQelStatusItem::kDeathId).Name = "Dead";
  }
  void SetUp() override {
    ScriptTest::SetUp();
    while (Party().MemberCount > 0) Party().RemoveMember(Party().MemberId(0));
  }
  // Runs a script on the map interpreter to its end.
  void Run(std::initializer_list<TLine> lines) {
    interpreter_.Start(0, Script(lines));
    for (int i = 0; i < 3 && interpreter_.IsRunning(); ++i) interpreter_.Update();
    ASSERT_FALSE(interpreter_.IsRunning());
  }
  void Join(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) Party().AddMember(id);
  }
  TQelgPartyInfo& Party() { return game_.State().Party; }
  TQelgPlayerItem& Actor(int32_t id) { return game_.State().Actors.Actor(id); }
  int32_t Slot(int32_t actor, int slot) { return Actor(actor).EquipmentAt(slot); }
};

TEST_F(PartyCommands, GoldAndItemsByConstantAndVariable) {
  system_.SetVariable(5, 40);
  system_.SetVariable(6, kPotion);
  system_.SetVariable(7, 150);
  struct Case {
    TLine Line;
    int32_t Gold;
    int32_t Potions;
  } cases[] = {
      {{10310, 0, {0, 0, 500}}, 500, 0},            // gain 500
      {{10310, 0, {1, 1, 5}}, 460, 0},              // lose variable 5 (40)
      {{10310, 0, {1, 0, -100}}, 560, 0},           // a negative loss gains
      {{10310, 0, {0, 2, 999}}, 560, 0},            // another selector reads 0
      {{10310, 0, {7, 0, 999}}, 560, 0},            // another operation does nothing
      {{10310, 0, {0, 0, 2000000}}, 999999, 0},     // clamped at the top
      {{10310, 0, {1, 0, 2000000}}, 0, 0},          // and at 0
      {{10320, 0, {0, 0, kPotion, 0, 3}}, 0, 3},    // gain 3 potions
      {{10320, 0, {0, 1, 6, 1, 7}}, 0, 99},         // item and count from variables: 150 holds 99
      {{10320, 0, {1, 0, kPotion, 0, 10}}, 0, 89},  // lose 10
      {{10320, 0, {0, 0, 0, 0, 5}}, 0, 89},         // item 0 is ignored
      {{10320, 0, {0, 0, 99, 0, 5}}, 0, 89},        // so is an id beyond the database
  };
  for (const Case& c : cases) {
    Run({c.Line});
    EXPECT_EQ(Party().Gold, c.Gold) << "line with params " << c.Line.Params[0] << "," << c.Line.Params[2];
    EXPECT_EQ(Party().ItemCount(kPotion), c.Potions) << "line with params " << c.Line.Params[0];
  }
}

TEST_F(PartyCommands, MembersJoinUpToFourOnceEachAndLeave) {
  system_.SetVariable(3, 2);
  Run({{10330, 0, {0, 0, 1}}, {10330, 0, {0, 1, 3}}, {10330, 0, {0, 0, 1}}, {10330, 0, {0, 0, 3}},
       {10330, 0, {0, 0, 4}}, {10330, 0, {0, 0, 5}}});
  ASSERT_EQ(Party().MemberCount, 4) << "a fifth member is refused, a second Ayla too";
  EXPECT_EQ(Party().MemberId(0), 1);
  EXPECT_EQ(Party().MemberId(1), 2);
  EXPECT_EQ(Party().MemberId(2), 3);
  EXPECT_EQ(Party().MemberId(3), 4);
  Run({{10330, 0, {1, 0, 1}}, {10330, 0, {1, 0, 5}}});
  ASSERT_EQ(Party().MemberCount, 3) << "removing an absent actor changes nothing";
  EXPECT_EQ(Party().MemberId(0), 2) << "the next member leads";
}

TEST_F(PartyCommands, ActorCommandsOnAnEmptyPartyDoNothing) {
  // Whole party, by id and by variable: the pass over the positions never starts.
  system_.SetVariable(9, 1);
  TQelgPlayerItem& ayla = Actor(1);
  int32_t hp = ayla.HP, mp = ayla.MP, exp = ayla.Exp, level = ayla.Level, attack = ayla.Attack();
  for (int32_t target : {0, 1, 2}) {
    int32_t p1 = target == 2 ? 9 : 1;
    Run({{10410, 0, {target, p1, 0, 0, 500, 0}},
         {10420, 0, {target, p1, 0, 0, 3, 0}},
         {10430, 0, {target, p1, 0, 2, 0, 50}},
         {10460, 0, {target, p1, 1, 0, 5, 1}},
         {10470, 0, {target, p1, 1, 0, 5}},
         {10480, 0, {target, p1, 0, TQelStatusItem::kDeathId}},
         {10500, 0, {target, p1, 100, 0, 0, 0, 1, 20}}});
  }
  EXPECT_EQ(ayla.HP, hp);
  EXPECT_EQ(ayla.MP, mp);
  EXPECT_EQ(ayla.Exp, exp);
  EXPECT_EQ(ayla.Level, level);
  EXPECT_EQ(ayla.Attack(), attack);
  EXPECT_FALSE(ayla.HasCondition(TQelStatusItem::kDeathId));
  EXPECT_EQ(system_.Variable(20), 0) << "no damage was worked out";
}

TEST_F(PartyCommands, TargetsAreTheWholePartyOrOneActorByIdOrVariable) {
  Join({1, 2});
  system_.SetVariable(9, 3);
  Run({{10430, 0, {0, 0, 0, 2, 0, 10}},    // every member: attack +10
       {10430, 0, {1, 3, 0, 3, 0, 7}},     // actor 3 by id, not a member: defense +7
       {10430, 0, {2, 9, 1, 4, 0, 4}},     // the actor of variable 9 (3): mind -4
       {10430, 0, {1, 1, 5, 2, 0, 99}}});  // another operation: nothing
  EXPECT_EQ(Actor(1).AttackBonus, 10);
  EXPECT_EQ(Actor(2).AttackBonus, 10);
  EXPECT_EQ(Actor(3).AttackBonus, 0);
  EXPECT_EQ(Actor(3).DefenseBonus, 7);
  EXPECT_EQ(Actor(3).MindBonus, -4);
  EXPECT_EQ(Actor(1).DefenseBonus, 0);
  // An actor the database lacks.
  interpreter_.Start(0, Script({{10460, 0, {1, 12, 0, 0, 5}}}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
}

TEST_F(PartyCommands, EquipmentGoesToTheSlotOfItsType) {
  Join({1, 2});
  for (int32_t id : {kSword, kDagger, kGreatAxe, kShield, kArmor, kHelmet, kRing, kPotion})
    Party().GainItem(id, 2);
  auto equip = [](int32_t actor, int32_t item) { return TLine{10450, 0, {1, actor, 0, 0, item}}; };

  // Two one-handed weapons fill the two hands of an actor who may hold two.
  Run({equip(1, kSword), equip(1, kDagger)});
  EXPECT_EQ(Slot(1, 0), kSword);
  EXPECT_EQ(Slot(1, 1), kDagger);
  EXPECT_EQ(Party().ItemCount(kSword), 1);
  EXPECT_EQ(Party().ItemCount(kDagger), 1);
  // With both hands full the next weapon replaces the first hand's.
  Run({equip(1, kSword)});
  EXPECT_EQ(Slot(1, 0), kSword);
  EXPECT_EQ(Slot(1, 1), kDagger);
  // A two-handed weapon goes to the first hand and frees the second.
  Run({equip(1, kGreatAxe)});
  EXPECT_EQ(Slot(1, 0), kGreatAxe);
  EXPECT_EQ(Slot(1, 1), 0);
  EXPECT_EQ(Party().ItemCount(kSword), 2);
  EXPECT_EQ(Party().ItemCount(kDagger), 2);
  // Beside a two-handed weapon a second one-handed one does not go to the free hand.
  Run({equip(1, kDagger)});
  EXPECT_EQ(Slot(1, 0), kDagger);
  EXPECT_EQ(Slot(1, 1), 0);

  // An actor with one weapon hand: the second weapon replaces the first; each armour to its slot.
  Run({equip(2, kSword), equip(2, kDagger), equip(2, kShield), equip(2, kArmor), equip(2, kHelmet),
       equip(2, kRing), equip(2, kPotion)});
  EXPECT_EQ(Slot(2, 0), kDagger);
  EXPECT_EQ(Slot(2, 1), kShield);
  EXPECT_EQ(Slot(2, 2), kArmor);
  EXPECT_EQ(Slot(2, 3), kHelmet);
  EXPECT_EQ(Slot(2, 4), kRing);
  EXPECT_EQ(Party().ItemCount(kPotion), 2) << "medicine is worn nowhere";

  // Removing all equipment returns the five items.
  Run({{10450, 0, {1, 2, 1, 5}}});
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(Slot(2, slot), 0) << slot;
  EXPECT_EQ(Party().ItemCount(kDagger), 1) << "actor 1 still holds one";
  for (int32_t id : {kShield, kArmor, kHelmet, kRing}) EXPECT_EQ(Party().ItemCount(id), 2) << id;
  // One slot alone.
  Run({{10450, 0, {1, 1, 1, 0}}});
  EXPECT_EQ(Slot(1, 0), 0);
  EXPECT_EQ(Party().ItemCount(kDagger), 2);

  // Equipping an item the database lacks, or item 0, raises "Invalid Item".
  for (int32_t missing : {0, 40}) {
    interpreter_.Start(0, Script({equip(1, missing)}));
    EXPECT_THROW(interpreter_.Update(), ELookupError) << missing;
  }
}

TEST_F(PartyCommands, DamageByFormula) {
  Join({1});
  TQelgPlayerItem& ayla = Actor(1);
  ayla.DefenseBonus = 200 - ayla.Defense();
  ayla.MindBonus = 0;
  ASSERT_EQ(ayla.Defense(), 200);
  ayla.MaxHPBonus = 500;
  ayla.RecoverAll();
  int32_t full = ayla.HP;
  ASSERT_GE(full, 200);
  // Base 100, defense weight 100: 100 - 100 * 200 / 400 = 50.
  Run({{10500, 0, {1, 1, 100, 100, 0, 0, 1, 20}}});
  EXPECT_EQ(system_.Variable(20), 50);
  EXPECT_EQ(ayla.HP, full - 50);
  // Defense above the base: no damage, never healing.
  Run({{10500, 0, {1, 1, 10, 100, 0, 0, 1, 20}}});
  EXPECT_EQ(system_.Variable(20), 0);
  EXPECT_EQ(ayla.HP, full - 50);
  // Variance 5: c = 25, 50 + 0..25 - 12 lies in 38..63, and both ends are met.
  int32_t low = 1000, high = -1000;
  for (uint64_t seed = 0; seed < 400; ++seed) {
    game_.Random.Seed(seed);
    ayla.RecoverAll();
    Run({{10500, 0, {1, 1, 100, 100, 0, 5, 1, 20}}});
    int32_t damage = system_.Variable(20);
    EXPECT_EQ(ayla.HP, full - damage);
    low = std::min(low, damage);
    high = std::max(high, damage);
  }
  EXPECT_EQ(low, 38);
  EXPECT_EQ(high, 63);
  // Damage to 0 HP kills.
  Run({{10500, 0, {1, 1, 999999, 0, 0, 0, 0, 0}}});
  EXPECT_EQ(ayla.HP, 0);
  EXPECT_TRUE(ayla.HasCondition(TQelStatusItem::kDeathId));
}

TEST_F(PartyCommands, HPLossKillsOnlyWhenAllowed) {
  Join({1, 2});
  Run({{10460, 0, {1, 1, 1, 0, 999999, 0}},   // actor 1: lose all, may not kill
       {10460, 0, {1, 2, 1, 0, 999999, 1}}});  // actor 2: may kill
  EXPECT_EQ(Actor(1).HP, 1);
  EXPECT_FALSE(Actor(1).HasCondition(TQelStatusItem::kDeathId));
  EXPECT_EQ(Actor(2).HP, 0);
  EXPECT_TRUE(Actor(2).HasCondition(TQelStatusItem::kDeathId));
  // Full recovery of the party lifts death and fills HP.
  Run({{10490, 0, {0, 0}}});
  EXPECT_EQ(Actor(2).HP, Actor(2).MaxHP());
  EXPECT_FALSE(Actor(2).HasCondition(TQelStatusItem::kDeathId));
  // A condition added and removed by command.
  Run({{10480, 0, {1, 2, 0, TQelStatusItem::kDeathId}}});
  EXPECT_TRUE(Actor(2).HasCondition(TQelStatusItem::kDeathId));
  Run({{10480, 0, {1, 2, 1, TQelStatusItem::kDeathId}}});
  EXPECT_FALSE(Actor(2).HasCondition(TQelStatusItem::kDeathId));
}

TEST_F(PartyCommands, LevelsExperienceAndTheirMessages) {
  Join({1});
  // One line at a time: the interpreter's own update would show the pool at once.
  auto runLines = [this](std::initializer_list<TLine> lines) {
    interpreter_.Start(0, Script(lines));
    while (interpreter_.IsRunning()) interpreter_.ExecuteLine();
  };
  runLines({{10420, 0, {1, 1, 0, 0, 4, 1}}});
  EXPECT_EQ(Actor(1).Level, 5);
  EXPECT_GT(pool_.Count(), 0) << "level-up messages go to the pool";
  pool_.Clear();
  runLines({{10420, 0, {1, 1, 1, 0, 2, 1}}, {10410, 0, {1, 1, 0, 0, 1, 0}}, {10420, 0, {1, 1, 0, 0, 1, 0}}});
  EXPECT_EQ(Actor(1).Level, 4);
  EXPECT_EQ(pool_.Count(), 0) << "losing levels and a silent gain show nothing";
  int32_t exp = Actor(1).Exp;
  Run({{10410, 0, {1, 1, 1, 0, 5000000, 0}}});
  EXPECT_EQ(Actor(1).Exp, 0);
  EXPECT_GT(exp, 0);
  Run({{10410, 0, {1, 1, 0, 0, 5000000, 0}}});
  EXPECT_EQ(Actor(1).Exp, TQelgPlayerItem::kMaxExp);
}

TEST_F(PartyCommands, NamesTitlesAndLooksOfActors) {
  Join({2, 1});
  Run({{10610, 0, {1}, "Ana"}, {10620, 0, {1}, "Knight"}, {10630, 0, {1, 3, 1}, "Hero2"},
       {10640, 0, {1, 5}, "Faces"}});
  EXPECT_EQ(Actor(1).GetName(), "Ana");
  EXPECT_EQ(Actor(1).GetTitle(), "Knight");
  EXPECT_EQ(Actor(1).GetCharsetName(), "Hero2");
  EXPECT_EQ(Actor(1).GetCharsetIndex(), 3);
  EXPECT_NE(Actor(1).GetCharsetTransparency(), 0);
  EXPECT_EQ(Actor(1).GetFaceName(), "Faces");
  EXPECT_EQ(Actor(1).GetFaceIndex(), 5);
  // The database's own name clears the override.
  Run({{10610, 0, {1}, "Ayla"}});
  EXPECT_EQ(Actor(1).Name, TQelgPlayerItem::kNoOverride);
  interpreter_.Start(0, Script({{10610, 0, {9}, "Nobody"}}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
}

}  // namespace
}  // namespace kelvast::test
