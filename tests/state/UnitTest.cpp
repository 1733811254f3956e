// The battler base, through an actor: parameters, HP/MP, modifiers, conditions, skills and the damage formulas.
#include <gtest/gtest.h>

#include "BattleFixture.h"

namespace kelvast {
namespace {

// alex() returns the running actor, while Fresh rebuilds one after database edits; InBattle and
// InMenu switch the scene, which skill use and condition effects depend on.
class UnitTest : public BattleFixture {
 protected:
  TQelgPlayerItem& alex() { return Actors().Actor(kAlex); }
  void InBattle() { System().ChangeScene(TSceneId::Battle); }
  void InMenu() { System().ChangeScene(TSceneId::Menu); }
};

// Attack is the base 120 plus AttackMod, held to 1..9999, and only then halved by a held condition
// with HalveAttack: 20120 becomes 9999, -380 becomes 1, and 1 halves to 0.
TEST_F(UnitTest, EffectiveParametersAreClampedThenHalved) {
  auto& a = alex();
  EXPECT_EQ(a.Attack(), 120);
  EXPECT_EQ(a.Defense(), 40);
  a.AttackMod = 20000;
  EXPECT_EQ(a.Attack(), 9999);
  a.AttackMod = -500;
  EXPECT_EQ(a.Attack(), 1);  // never below 1 before halving
  Condition(2).HalveAttack = 1;
  a.AddCondition(2);
  EXPECT_EQ(a.Attack(), 0);  // 1 halved
  a.AttackMod = 0;
  // With the modifier back at 0, 120 halves to 60.
  EXPECT_EQ(a.Attack(), 60);
  EXPECT_EQ(a.Defense(), 40);  // only the flagged parameter
}

// Kinds 2 to 5 are attack, defense, mind and agility; the modifier stays between minus half the
// base, rounded down (121 gives -60), and the base, even for 64-bit extremes, while kinds 1 and 6
// change nothing and return 0.
TEST_F(UnitTest, ChangeModStaysBetweenMinusHalfTheBaseAndTheBase) {
  struct Case {
    int base;
    int kind;
    int64_t n;
    int32_t modifier;
  } cases[] = {
      {120, 2, +500, 120}, {120, 2, -500, -60}, {121, 2, -500, -60}, {120, 2, +30, 30},
      {40, 3, -500, -20},  {30, 4, +500, 30},   {20, 5, -7, -7},     {120, 1, +500, 0},
      {120, 6, +500, 0},   {120, 2, int64_t{1} << 40, 120}, {120, 2, INT64_MAX, 120}, {120, 2, INT64_MIN, -60},
  };
  for (const auto& c : cases) {
    // The values are HP, MP, attack, defense, mind and agility; only attack comes from the case,
    // since the other bases already equal the case's base.
    SetLevelOne(kAlex, {100, 20, c.base, 40, 30, 20});
    auto& a = Fresh(kAlex);
    int32_t changed = a.ChangeMod(c.kind, c.n);
    // Kinds 1 and 6 read AttackMod, which must stay 0.
    int32_t modifier = c.kind == 3 ? a.DefenseMod : c.kind == 4 ? a.MindMod : c.kind == 5 ? a.AgilityMod : a.AttackMod;
    EXPECT_EQ(modifier, c.modifier) << c.base << " " << c.kind << " " << c.n;
    EXPECT_EQ(changed, c.modifier) << "the change made is returned";
  }
  auto& a = Fresh(kAlex);
  // From +50, a loss of 1000 stops at -60, so LoseMod returns the 110 actually taken.
  a.ChangeMod(2, 50);
  EXPECT_EQ(a.LoseMod(2, 1000), 50 + 60);
  EXPECT_EQ(a.AttackMod, -60);
}

TEST_F(UnitTest, HPChangesKillOnlyWhenAllowedAndNeverHealTheDead) {
  auto& a = alex();
  ASSERT_EQ(a.HP, 100);
  // Without kill allowed, a loss of the full 100 leaves 1 HP and returns the 99 taken.
  EXPECT_EQ(a.LoseHP(100, false), 99);
  EXPECT_EQ(a.HP, 1);
  EXPECT_FALSE(a.HasCondition(1));

  a.HP = 100;
  EXPECT_EQ(a.LoseHP(100, true), 100);
  EXPECT_EQ(a.HP, 0);
  EXPECT_TRUE(a.HasCondition(1));
  // While condition 1 is held neither a gain nor a loss moves HP, and both return 0.
  EXPECT_EQ(a.GainHP(50), 0);
  EXPECT_EQ(a.LoseHP(50, true), 0);
  EXPECT_EQ(a.HP, 0);
  a.RemoveCondition(1);
  EXPECT_EQ(a.HP, 1);  // removing death revives with 1 HP

  // 64-bit amounts clamp at both ends instead of wrapping.
  EXPECT_EQ(a.GainHP(int64_t{1} << 40), 99);
  EXPECT_EQ(a.LoseHP(-(int64_t{1} << 40), true), 0);
  EXPECT_EQ(a.LoseHP(int64_t{1} << 40, false), 99);
  // The MP maximum is 20: from 10 a gain returns 10, a loss returns all 20 and empties it, and a
  // negative gain changes nothing.
  a.MP = 10;
  EXPECT_EQ(a.GainMP(int64_t{1} << 40), 10);
  EXPECT_EQ(a.LoseMP(int64_t{1} << 40), 20);
  EXPECT_EQ(a.MP, 0);
  EXPECT_EQ(a.GainMP(-5), 0);
  EXPECT_EQ(a.GainMP(INT64_MAX), 20);
  // Even INT64_MIN as a loss gives a bounded result: from 1 HP it heals 99 and returns -99.
  EXPECT_EQ(a.LoseHP(INT64_MIN, false), -99) << "a negative loss heals up to the maximum";
  EXPECT_EQ(a.GainHP(INT64_MAX), 0);
  EXPECT_EQ(a.LoseHP(INT64_MAX, false), 99);
}

// Colour 4 once HP or MP is at or below a quarter of its maximum (25 of 100, 5 of 20), 5 for 0 HP,
// 0 above the mark; an empty MP stays 4.
TEST_F(UnitTest, FigureColoursFollowTheQuarterMarks) {
  auto& a = alex();  // 100 HP, 20 MP
  struct Case {
    int32_t hp, mp, hpColor, mpColor;
  } cases[] = {{100, 20, 0, 0}, {26, 6, 0, 0}, {25, 5, 4, 4}, {1, 0, 4, 4}, {0, 0, 5, 4}};
  for (const auto& c : cases) {
    a.HP = c.hp;
    a.MP = c.mp;
    EXPECT_EQ(a.HPColor(), c.hpColor) << c.hp;
    EXPECT_EQ(a.MPColor(), c.mpColor) << c.mp;
  }
}

TEST_F(UnitTest, AConditionFarBelowTheStrongestGivesWay) {
  Condition(2).Priority = 50;
  Condition(3).Priority = 20;
  Condition(4).Priority = 45;
  auto& a = alex();
  a.AddCondition(2);
  // Condition 3 at 20 is 30 below the held 50 and is dropped at once, while condition 4 at 45,
  // only 5 below, is kept beside it.
  a.AddCondition(3);
  EXPECT_FALSE(a.HasCondition(3)) << "priority 20 under 50 is removed at once";
  a.AddCondition(4);
  EXPECT_TRUE(a.HasCondition(2));
  EXPECT_TRUE(a.HasCondition(4));
  EXPECT_EQ(a.TopCondition(), 2);
  EXPECT_EQ(a.TopConditionName(), "Condition2");

  // A stronger newcomer pushes the weaker ones out.
  Condition(5).Priority = 60;
  // Priority 60 pushes out both the 50 and the 45.
  a.AddCondition(5);
  EXPECT_FALSE(a.HasCondition(2));
  EXPECT_FALSE(a.HasCondition(4));
  EXPECT_EQ(a.TopCondition(), 5);

  // Equal priorities: the highest id is on top; negative priorities never are.
  Condition(6).Priority = 60;
  // Conditions 6 and 5 are both at 60; the higher id wins TopCondition, and the top colour comes
  // from it.
  a.AddCondition(6);
  EXPECT_EQ(a.TopCondition(), 6);
  EXPECT_EQ(a.TopConditionColor(), Condition(6).Color);
  auto& b = Actors().Actor(kBea);
  Condition(7).Priority = -5;
  // Bea holds only condition 7 with a negative priority, so it is held but TopCondition reports 0,
  // with the name Normal and colour 0.
  b.AddCondition(7);
  EXPECT_TRUE(b.HasCondition(7));
  EXPECT_EQ(b.TopCondition(), 0);
  EXPECT_EQ(b.TopConditionName(), "Normal");
  EXPECT_EQ(b.TopConditionColor(), 0);
}

TEST_F(UnitTest, InBattleConditionsTakeAwayThePendingAction) {
  // Restriction 1 clears a pending action and the charge and stops acting and commanding;
  // restriction 2 makes the unit attack enemies at random.
  Condition(3).Restriction = 1;
  Condition(4).Restriction = 2;
  InBattle();
  auto& a = alex();
  a.Action.Kind = TQelgUnitActItem::kBasic;
  a.Charged = 1;
  a.AddCondition(3);
  EXPECT_EQ(a.Action.Kind, TQelgUnitActItem::kNoAction);
  EXPECT_EQ(a.Charged, 0);
  EXPECT_FALSE(a.CanAct());
  EXPECT_FALSE(a.IsCommandable());

  // An automatic action is kept as it is.
  auto& b = Actors().Actor(kBea);
  b.Action.Kind = TQelgUnitActItem::kAutomatic;
  b.AddCondition(4);
  EXPECT_EQ(b.Action.Kind, TQelgUnitActItem::kAutomatic) << "the automatic action is chosen at turn start";
  EXPECT_TRUE(b.AttacksEnemiesAtRandom());

  auto& c = Actors().Actor(kCid);
  // A basic defend is replaced by an attack on one monster.
  c.Action.Kind = TQelgUnitActItem::kBasic;
  c.Action.Basic = TQelgUnitActItem::kDefend;
  c.AddCondition(4);
  EXPECT_EQ(c.Action.Kind, TQelgUnitActItem::kBasic);
  EXPECT_EQ(c.Action.Basic, TQelgUnitActItem::kAttack) << "replaced by a random attack";
  EXPECT_EQ(c.Action.TargetKind, TQelgUnitActItem::kOneMonster);
  c.RemoveCondition(4);
  EXPECT_EQ(c.Action.Kind, TQelgUnitActItem::kNoAction) << "the random attack is dropped with its condition";

  // Outside a battle the action is left alone.
  System().ChangeScene(TSceneId::Field);
  // The scene is the field now, so restriction 1 leaves Dee's action in place.
  auto& d = Actors().Actor(kDee);
  d.Action.Kind = TQelgUnitActItem::kBasic;
  d.AddCondition(3);
  EXPECT_EQ(d.Action.Kind, TQelgUnitActItem::kBasic);
}

// Adding condition 1 sets HP to 0 and resets the modifiers, the resistance shift and the charge.
TEST_F(UnitTest, DeathClearsModifiersShiftsAndCharge) {
  auto& a = alex();
  a.ChangeMod(2, 30);
  a.ChangeMod(5, 5);
  a.RaiseResistance(kEdge);
  a.Charged = 1;
  a.AddCondition(1);
  EXPECT_EQ(a.HP, 0);
  EXPECT_EQ(a.AttackMod, 0);
  EXPECT_EQ(a.AgilityMod, 0);
  EXPECT_EQ(a.AttribShift(kEdge), 0);
  EXPECT_EQ(a.Charged, 0);
  EXPECT_FALSE(a.IsAlive());
  EXPECT_TRUE(a.IsDown());
}

// Turns clamp to 0..32767, even from a 64-bit value; ids 0, -1, 10 and 1000000 lie outside the
// database's conditions, so setting turns and adding them do nothing and read 0.
TEST_F(UnitTest, ConditionCountersStopAt32767AndIgnoreUnknownIds) {
  auto& a = alex();
  a.SetConditionTurns(2, 40000);
  EXPECT_EQ(a.ConditionTurns(2), 32767);
  a.SetConditionTurns(2, int64_t{1} << 33);
  EXPECT_EQ(a.ConditionTurns(2), 32767);
  a.SetConditionTurns(2, -3);
  EXPECT_EQ(a.ConditionTurns(2), 0);
  for (int32_t id : {0, -1, 10, 1000000}) {
    a.SetConditionTurns(id, 5);
    a.AddCondition(id);
    EXPECT_EQ(a.ConditionTurns(id), 0) << id;
  }
  EXPECT_EQ(a.ConditionCount, 9) << "grown to the database's conditions, no further";
  // None of the ignored ids left a condition that stops acting.
  EXPECT_TRUE(a.CanAct());
}

// The killing loss makes Alex dead first; RecoverAll then restores HP 100 and MP 20 and clears
// every held condition.
TEST_F(UnitTest, RecoverAllClearsConditionsWithoutReviving) {
  auto& a = alex();
  a.LoseHP(1000, true);
  Condition(2).Priority = 100;
  a.AddCondition(2);
  a.ChangeMod(2, 10);
  a.RecoverAll();
  EXPECT_EQ(a.HP, 100);
  EXPECT_EQ(a.MP, 20);
  EXPECT_TRUE(a.HeldConditions().empty());
  EXPECT_EQ(a.AttackMod, 10) << "modifiers are left alone";
}

TEST_F(UnitTest, ResistanceShiftsStayWithinOneStep) {
  auto& a = alex();  // rank 2 (C) for every attribute
  EXPECT_EQ(a.AttribRate(kEdge), 100);
  // One lowering from rank C gives rank B at 150 %; a second is refused, because the shift is held
  // to one step from the database rank.
  EXPECT_TRUE(a.LowerResistance(kEdge));
  EXPECT_EQ(a.EffectiveAttribRank(kEdge), 1);
  EXPECT_EQ(a.AttribRate(kEdge), 150);
  EXPECT_FALSE(a.LowerResistance(kEdge));
  // From that shift, two raises reach rank D at 50 %, and a third is refused.
  EXPECT_TRUE(a.RaiseResistance(kEdge));
  EXPECT_TRUE(a.RaiseResistance(kEdge));
  EXPECT_FALSE(a.RaiseResistance(kEdge));
  EXPECT_EQ(a.AttribRate(kEdge), 50);

  auto& actor = DataBase().Actors.Obtain(kAlex);
  // Two ranks: edge at 0 (A) and flame at 4 (E); Fresh rebuilds Alex from this record, and an
  // attribute id with no rank reads a rate of 0.
  actor.AttributeRankCount = 2;
  actor.AttributeRanks = {0, 4};
  auto& fresh = Fresh(kAlex);
  EXPECT_FALSE(fresh.LowerResistance(kEdge)) << "rank A cannot go lower";
  EXPECT_FALSE(fresh.RaiseResistance(kFlame)) << "rank E cannot go higher";
  EXPECT_EQ(fresh.AttribRate(99), 0);
}

TEST_F(UnitTest, SkillUseFollowsCostAndBlockingConditions) {
  InBattle();
  auto& a = alex();
  auto& fire = DataBase().Skills.Obtain(kFire);
  // With 3 MP Fire is out of reach until an accessory with HalfMPCost is worn; ids 0 and 99 name
  // no skill and are refused.
  a.MP = 3;
  EXPECT_FALSE(a.CanUseSkill(kFire));
  DataBase().Items.Obtain(kRing).HalfMPCost = 1;
  a.SetEquipment(TQelgPlayerItem::kAccessorySlot, kRing);
  EXPECT_TRUE(a.CanUseSkill(kFire)) << "cost 5 halves to 3";
  EXPECT_FALSE(a.CanUseSkill(0));
  EXPECT_FALSE(a.CanUseSkill(99));

  // The cases show that a blocking condition stops a skill whose attack influence (for
  // BlockSkills) or mind influence (for BlockMagic) is at or above the limit: 3 under 4 passes, 4
  // fails, and mind 0 fails a limit of 0.
  struct Case {
    bool blockSkills;
    int32_t skillLevel;
    bool blockMagic;
    int32_t magicLevel;
    int32_t attackInfluence, mindInfluence;
    bool usable;
  } cases[] = {
      {true, 4, false, 0, 3, 0, true},  {true, 4, false, 0, 4, 0, false}, {true, 4, false, 0, 10, 0, false},
      {false, 0, true, 0, 0, 0, false}, {false, 0, true, 5, 0, 4, true},  {false, 0, false, 0, 10, 10, true},
  };
  for (const auto& c : cases) {
    auto& condition = Condition(5);
    condition.BlockSkills = c.blockSkills;
    condition.SkillLimit = c.skillLevel;
    condition.BlockMagic = c.blockMagic;
    condition.MagicLimit = c.magicLevel;
    fire.AttackInfluence = c.attackInfluence;
    fire.MindInfluence = c.mindInfluence;
    // Condition 5 is added and removed in each case, so the next one starts without it.
    a.AddCondition(5);
    EXPECT_EQ(a.CanUseSkill(kFire), c.usable) << c.attackInfluence << " " << c.mindInfluence;
    a.RemoveCondition(5);
  }
}

TEST_F(UnitTest, SkillUseDependsOnTheSceneAndTheWeapon) {
  auto& a = alex();
  a.MP = 20;
  auto& heal = DataBase().Skills.Obtain(kHeal);
  auto& slash = DataBase().Skills.Obtain(kSlash);
  slash.AttributeCount = 1;
  slash.Attributes = {1};  // an edge skill needs an edged weapon
  // On the field scene no skill is usable; in the menu a heal is usable while it restores HP.
  System().ChangeScene(TSceneId::Field);
  EXPECT_FALSE(a.CanUseSkill(kHeal)) << "no skills on the field itself";
  InMenu();
  EXPECT_TRUE(a.CanUseSkill(kHeal));
  heal.AffectHP = 0;
  EXPECT_FALSE(a.CanUseSkill(kHeal));
  // The condition flags start at condition 1, so {0, 1} cures condition 2, which counts in the
  // menu once it is persistent.
  heal.ConditionCount = 2;
  heal.Conditions = {0, 1};
  Condition(2).Persistent = 1;
  EXPECT_TRUE(a.CanUseSkill(kHeal)) << "cures a lasting condition";
  EXPECT_FALSE(a.CanUseSkill(kFire)) << "an attack skill is for battles";
  InBattle();
  EXPECT_TRUE(a.CanUseSkill(kFire));
  EXPECT_FALSE(a.CanUseSkill(kSlash));
  // The edge skill is usable in battle only once a sword with attribute 1 is worn.
  DataBase().Items.Obtain(kSword).AttributeCount = 1;
  DataBase().Items.Obtain(kSword).Attributes = {1};
  a.SetEquipment(0, kSword);
  EXPECT_TRUE(a.CanUseSkill(kSlash));

  // Teleport and escape skills ask the map state; switch skills their own flags.
  InMenu();
  // Skill type 1 needs a teleport destination and TeleportAllowed not 0.
  slash.SkillType = 1;
  EXPECT_FALSE(a.CanUseSkill(kSlash));
  game_.World().Teleports.SetDestination(2, 5, 6, false, 0);
  EXPECT_TRUE(a.CanUseSkill(kSlash));
  System().TeleportAllowed = 0;
  EXPECT_FALSE(a.CanUseSkill(kSlash));
  game_.World().Teleports.RemoveDestination(2);
  // Type 3 follows UsableOnField in the menu and UsableInBattle in battle.
  slash.SkillType = 3;
  slash.UsableOnField = 1;
  EXPECT_TRUE(a.CanUseSkill(kSlash));
  InBattle();
  EXPECT_FALSE(a.CanUseSkill(kSlash));
  slash.UsableInBattle = 1;
  EXPECT_TRUE(a.CanUseSkill(kSlash));
}

// Damage is attack/2 minus defense/4, floored at 0, then scaled by the target's edge rank when the
// weapon carries the edge attribute: A 200 %, C 100 %, D 50 %, E 0 %.
TEST_F(UnitTest, AttackDamageExamples) {
  // Attacker attack 120 (+ sword 10 where worn); the target's defense and ranks vary.
  struct Case {
    int targetDefense;
    bool edgedSword;
    int targetEdgeRank;
    int32_t damage;
  } cases[] = {
      {40, false, 2, 120 / 2 - 40 / 4},                // 50
      {400, false, 2, 0},                              // never negative
      {40, true, 2, (130 / 2 - 40 / 4) * 100 / 100},   // 55, rank C
      {40, true, 0, (130 / 2 - 40 / 4) * 200 / 100},   // 110, rank A
      {40, true, 4, 0},                                // rank E: 0 %
      {41, true, 3, (130 / 2 - 41 / 4) * 50 / 100},    // 27
  };
  for (const auto& c : cases) {
    // Sizing Attributes with the same 0 or 1 as AttributeCount keeps the count and the list in
    // step.
    DataBase().Items.Obtain(kSword).AttributeCount = c.edgedSword ? 1 : 0;
    DataBase().Items.Obtain(kSword).Attributes.assign(c.edgedSword ? 1 : 0, 1);
    SetLevelOne(kCid, {100, 0, 10, c.targetDefense, 10, 10});
    auto& target = DataBase().Actors.Obtain(kCid);
    target.AttributeRankCount = 1;
    target.AttributeRanks = {static_cast<uint8_t>(c.targetEdgeRank)};
    auto& attacker = Fresh(kAlex);
    if (c.edgedSword) attacker.SetEquipment(0, kSword);
    // Fresh rebuilds both sides, so each case starts from the edited database; for defense 41 at
    // rank D, 65 minus 10 is 55, and half of it truncates to 27.
    EXPECT_EQ(attacker.AttackDamage(Fresh(kCid)), c.damage) << c.targetDefense << " " << c.targetEdgeRank;
  }
}

// The cases follow power plus attack*attackInfluence/20 plus mind*mindInfluence/40, minus target
// defense*attackInfluence/40 and target mind*mindInfluence/80, with no subtraction under
// IgnoreDefense or scope 3.
TEST_F(UnitTest, SkillValueExamples) {
  // Alex: attack 120, mind 30. Target: defense 40, mind 20.
  SetLevelOne(kCid, {100, 0, 10, 40, 20, 10});
  struct Case {
    int power, attackInfluence, mindInfluence, scope;
    bool ignoreDefense;
    bool flame;
    int32_t value;
  } cases[] = {
      {50, 0, 0, 0, false, false, 50},
      {50, 10, 0, 0, false, false, 50 + 120 * 10 / 20 - 40 * 10 / 40},       // 100
      {50, 10, 0, 0, true, false, 50 + 120 * 10 / 20},                        // 110
      {0, 0, 8, 0, false, false, 30 * 8 / 40 - 20 * 8 / 80},                  // 4
      {50, 10, 8, 3, false, false, 50 + 60 + 30 * 8 / 40},                    // 116: allies ignore defense
      {0, 1, 0, 0, false, false, 120 * 1 / 20 - 40 * 1 / 40},                  // 5
      {10, 0, 0, 0, false, true, 10 * 100 / 100},                             // flame at rank C
  };
  for (const auto& c : cases) {
    auto& skill = DataBase().Skills.Obtain(kFire);
    skill.Power = c.power;
    skill.AttackInfluence = c.attackInfluence;
    skill.MindInfluence = c.mindInfluence;
    skill.Scope = static_cast<uint8_t>(c.scope);
    skill.IgnoreDefense = c.ignoreDefense;
    // Variance 0 keeps each case exact.
    skill.Variance = 0;
    skill.AttributeCount = c.flame ? 2 : 0;
    // {0, 1} sets the second attribute, flame, which leaves the value of 10 unchanged.
    skill.Attributes = c.flame ? std::vector<uint8_t>{0, 1} : std::vector<uint8_t>{};
    EXPECT_EQ(alex().SkillValue(kFire, Fresh(kCid)), c.value) << c.power << " " << c.attackInfluence;
  }

  // Variance 5 on a value of 100: h = 50, the result lies in 75..125 and covers it.
  auto& skill = DataBase().Skills.Obtain(kFire);
  skill.Power = 100;
  skill.AttackInfluence = skill.MindInfluence = 0;
  skill.AttributeCount = 0;
  skill.Attributes.clear();
  skill.Variance = 5;
  int32_t low = 1000, high = 0;
  // 2000 draws are taken so that both ends of 75..125 turn up; the test expects exactly those
  // extremes.
  for (int i = 0; i < 2000; ++i) {
    int32_t v = alex().SkillValue(kFire, Fresh(kCid));
    low = std::min(low, v);
    high = std::max(high, v);
  }
  EXPECT_EQ(low, 75);
  EXPECT_EQ(high, 125);
}

TEST_F(UnitTest, SkillWorksOnTheTargetsItCanChange) {
  auto& a = alex();
  auto& heal = DataBase().Skills.Obtain(kHeal);
  // A heal that no longer affects HP works only if it cures a condition the target holds, here
  // condition 2 through {0, 1}.
  EXPECT_TRUE(a.SkillWorksOn(kHeal));
  heal.AffectHP = 0;
  EXPECT_FALSE(a.SkillWorksOn(kHeal));
  heal.ConditionCount = 2;
  heal.Conditions = {0, 1};
  EXPECT_FALSE(a.SkillWorksOn(kHeal));
  a.AddCondition(2);
  EXPECT_TRUE(a.SkillWorksOn(kHeal)) << "cures a condition the target holds";
  // Once the target is dead, a heal works only with its first condition flag, death, set, and Fire
  // does not work at all.
  a.LoseHP(1000, true);
  EXPECT_FALSE(a.SkillWorksOn(kHeal)) << "the dead only by a cure of death";
  heal.Conditions = {1, 1};
  EXPECT_TRUE(a.SkillWorksOn(kHeal));
  EXPECT_FALSE(a.SkillWorksOn(kFire)) << "an enemy skill needs a living target";
  // On the dead target, skill type 3 works while type 1 does not.
  heal.SkillType = 3;
  EXPECT_TRUE(a.SkillWorksOn(kHeal));
  heal.SkillType = 1;
  EXPECT_FALSE(a.SkillWorksOn(kHeal));
}

TEST_F(UnitTest, EndBattleReleasesAllButLastingConditions) {
  Condition(2).Persistent = 1;  // release chance 0: stays
  Condition(3).Persistent = 1;
  Condition(3).BattleReleaseChance = 5;
  Condition(4).Persistent = 0;
  auto& a = alex();
  for (int32_t id : {2, 3, 4}) a.AddCondition(id);
  a.ChangeMod(3, 10);
  a.Charged = 1;
  a.Action.Kind = TQelgUnitActItem::kSkill;
  a.LowerResistance(kEdge);
  // Only condition 2 (persistent, release chance 0) is expected to stay; condition 3, though
  // persistent, and the non-persistent 4 are gone, and the modifier, charge, action and resistance
  // shift are reset.
  a.EndBattle();
  EXPECT_EQ(a.HeldConditions(), std::vector<int32_t>{2});
  EXPECT_EQ(a.DefenseMod, 0);
  EXPECT_EQ(a.Charged, 0);
  EXPECT_EQ(a.Action.Kind, TQelgUnitActItem::kNoAction);
  EXPECT_EQ(a.AttribShift(kEdge), 0);
}

TEST_F(UnitTest, TurnValueAddsAQuarterOfAgilityAndTheFirstStrike) {
  auto& a = alex();  // agility 20: 20 + random(8)
  // 200 rolls check that the value stays within 20..27.
  for (int i = 0; i < 200; ++i) {
    a.RollTurnValue();
    EXPECT_GE(a.TurnValue, 20);
    EXPECT_LE(a.TurnValue, 27);
  }
  // A FirstStrike weapon adds at least 9999, but only to a basic attack; a defend rolls in the
  // plain range again.
  DataBase().Items.Obtain(kSword).FirstStrike = 1;
  a.SetEquipment(0, kSword);
  a.Action.Kind = TQelgUnitActItem::kBasic;
  a.Action.Basic = TQelgUnitActItem::kAttack;
  a.RollTurnValue();
  EXPECT_GE(a.TurnValue, 20 + 9999);
  a.Action.Basic = TQelgUnitActItem::kDefend;
  a.RollTurnValue();
  EXPECT_LE(a.TurnValue, 27);
}

// With no condition the rate is 100, and each added condition can only lower it to the lowest
// held.
TEST_F(UnitTest, ConditionHitRateIsTheLowestHeld) {
  auto& a = alex();
  EXPECT_EQ(a.ConditionHitRate(), 100);
  Condition(2).HitRate = 70;
  Condition(3).HitRate = 40;
  a.AddCondition(2);
  EXPECT_EQ(a.ConditionHitRate(), 70);
  a.AddCondition(3);
  EXPECT_EQ(a.ConditionHitRate(), 40);
}

}  // namespace
}  // namespace kelvast
