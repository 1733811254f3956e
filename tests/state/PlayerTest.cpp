// Actor state: experience curves and levels, level-up messages, overrides, equipment, skills and the saved list.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "data/Errors.h"

namespace kelvast {
namespace {

class PlayerTest : public BattleFixture {};

// The expected table holds the experience needed for levels 1 to 7. Levels of 0 or below need 0.
// At level 1 the next level's requirement is level 2's 30.
TEST_F(PlayerTest, ExperienceCurveWithTheRecordDefaults) {
  auto& a = Actors().Actor(kAlex);
  const int32_t expected[] = {0, 30, 84, 172, 307, 503, 767};
  for (int level = 1; level <= 7; ++level) EXPECT_EQ(a.ExpForLevel(level), expected[level - 1]) << level;
  EXPECT_EQ(a.ExpForLevel(0), 0);
  EXPECT_EQ(a.ExpForLevel(-5), 0);
  EXPECT_EQ(a.NextLevelExp(), 30);
}

TEST_F(PlayerTest, TheHighestLevelReachedWith999999Experience) {
  // Each case sets the record's curve and final level. maxLevel is the highest level whose
  // requirement fits within 999,999, capped by the final level.
  struct Case {
    int32_t base, inflation, correction, finalLevel;
    int32_t maxLevel;
  } cases[] = {
      {30, 30, 0, 50, 50},     // the default curve: level 50 needs 614,301
      {30, 30, 0, 99, 53},     // level 53 needs 977,857; level 54 would pass 999,999
      {50, 50, 0, 99, 41},     // a steeper curve stops sooner
      {1, 0, 20000, 99, 50},   // the correction alone: 49 x 20,000 + the base's share
      {0, 0, 0, 99, 99},       // a flat curve reaches the final level
      {30, 30, 0, 1, 1},
  };
  for (const auto& c : cases) {
    auto& record = DataBase().Actors.Obtain(kAlex);
    record.ExpBase = c.base;
    record.ExpInflation = c.inflation;
    record.ExpCorrection = c.correction;
    record.MaxLevel = c.finalLevel;
    // Fresh rebuilds the actor so it picks up the changed record.
    auto& a = Fresh(kAlex);
    // When the curve stops the actor below the final level, the first unreachable level reports
    // exactly 1,000,000, one past the experience cap.
    if (c.maxLevel < c.finalLevel) EXPECT_EQ(a.ExpForLevel(c.maxLevel + 1), 1000000);
    EXPECT_EQ(a.MaxLevel(), c.maxLevel) << c.base << " " << c.inflation << " " << c.correction;
    a.GainExp(999999, false);
    EXPECT_EQ(a.Level, c.maxLevel);
    EXPECT_EQ(a.Exp, 999999);
    // Experience already at 999,999 stays there, so one more point changes nothing.
    a.GainExp(1, false);
    EXPECT_EQ(a.Exp, 999999) << "experience is capped";
  }
}

TEST_F(PlayerTest, LevelUpMessagesNameTheLevelAndEverySkillLearnt) {
  // Learning entries are read in record order. Fire and Slash both come at level 3, and Heal comes
  // at the start level 1.
  auto& record = DataBase().Actors.Obtain(kAlex);
  auto& fire = record.Learning.Add();
  fire.Level = 3;
  fire.SkillId = kFire;
  auto& slash = record.Learning.Add();
  slash.Level = 3;
  slash.SkillId = kSlash;
  auto& heal = record.Learning.Add();
  heal.Level = 1;
  heal.SkillId = kHeal;
  auto& a = Fresh(kAlex);
  EXPECT_TRUE(a.KnowsSkill(kHeal)) << "learnt at the start level";
  EXPECT_FALSE(a.KnowsSkill(kFire));

  EXPECT_TRUE(a.GainExp(0, true).empty()) << "no level change, no message";
  // 30 experience from 0 is exactly level 2's threshold. A level line is followed by an empty
  // string even when no skill is learnt.
  auto lines = a.GainExp(30, true);
  EXPECT_EQ(lines, (std::vector<std::string>{"Alex= Level\x01" "2\x01up!", ""})) << "a level with no new skill";
  // 54 more brings the total to 84, level 3's threshold. Both level-3 skills are announced in
  // record order, one line each.
  lines = a.GainExp(54, true);
  EXPECT_EQ(lines, (std::vector<std::string>{"Alex= Level\x01" "3\x01up!", "Fire learnt", "Skill3 learnt", ""}));
  // The skill list is sorted by id, as the ascending-id test below shows, so these positions
  // follow the ids and not the order learnt. A position past the end gives 0.
  EXPECT_EQ(a.SkillAt(0), kHeal);
  EXPECT_EQ(a.SkillAt(1), kFire);
  EXPECT_EQ(a.SkillAt(2), kSlash);
  EXPECT_EQ(a.SkillAt(3), 0);

  // Several levels at once make one level line (the final level); silent gains learn too.
  auto& b = Fresh(kBea);
  auto& bRecord = DataBase().Actors.Obtain(kBea);
  auto& late = bRecord.Learning.Add();
  late.Level = 5;
  late.SkillId = kFire;
  // Going from level 1 to level 6 produces one level line for level 6. The skill set for level 5,
  // passed on the way, is still learnt and announced.
  lines = b.GainLevels(5, true);
  EXPECT_EQ(b.Level, 6);
  EXPECT_EQ(lines, (std::vector<std::string>{"Bea= Level\x01" "6\x01up!", "Fire learnt", ""}));
  auto& c = Fresh(kCid);
  DataBase().Actors.Obtain(kCid).Learning.Add().Level = 2;
  // A silent gain returns no lines but still learns the level-2 entry, which keeps its default
  // skill id.
  EXPECT_TRUE(c.GainLevels(1, false).empty());
  EXPECT_TRUE(c.KnowsSkill(1));
}

TEST_F(PlayerTest, LosingLevelsKeepsSkillsAndCutsHP) {
  // Cid's default curve: level 5 has more HP than level 1.
  auto& record = DataBase().Actors.Obtain(kCid);
  record.InitialLevel = 5;
  auto& a = Fresh(kCid);
  a.LearnSkill(kFire);
  // hp5 is the actor's full HP at level 5. The assertion only confirms that level 1's maximum is
  // lower, so the cut below is real.
  int32_t hp5 = a.HP;
  ASSERT_GT(hp5, TQelPlayerItem::DefaultCurve(0, 1));
  // From level 5, losing 2 levels gives level 3, and experience is set to that level's threshold
  // of 84.
  a.LoseLevels(2);
  EXPECT_EQ(a.Level, 3);
  EXPECT_EQ(a.Exp, 84);
  // Losing more levels than the actor has stops at level 1 with 0 experience.
  a.LoseLevels(10);
  EXPECT_EQ(a.Level, 1);
  EXPECT_EQ(a.Exp, 0);
  EXPECT_EQ(a.HP, a.MaxHP()) << "HP above the new maximum is cut";
  EXPECT_TRUE(a.KnowsSkill(kFire));

  a.GainExp(500, false);
  EXPECT_EQ(a.Level, 5);
  // Trace: 500 experience is level 5 (503 is not reached). Losing 200 leaves 300, which is at
  // least level 4's 172 and below level 5's 307, so the level is 4.
  a.LoseExp(200);
  EXPECT_EQ(a.Exp, 300);
  EXPECT_EQ(a.Level, 4);
  // A loss far beyond the total clamps at 0 experience and level 1.
  a.LoseExp(int64_t{1} << 40);
  EXPECT_EQ(a.Exp, 0);
  EXPECT_EQ(a.Level, 1);
  // A negative gain never takes experience below 0.
  a.GainExp(-(int64_t{1} << 40), false);
  EXPECT_EQ(a.Exp, 0);
  // Losing INT64_MIN levels counts as a gain rather than overflowing, and lands on the 999,999
  // experience cap.
  a.LoseLevels(INT64_MIN);
  EXPECT_EQ(a.Exp, 999999) << "losing minus everything gains everything";
  a.LoseLevels(INT64_MAX);
  EXPECT_EQ(a.Level, 1);
  a.GainLevels(INT64_MAX, false);
  EXPECT_EQ(a.Exp, 999999);
  a.LoseExp(INT64_MAX);
  // After all experience is lost, a gain of INT64_MIN levels keeps the actor at level 1.
  a.GainLevels(INT64_MIN, false);
  EXPECT_EQ(a.Level, 1);
}

TEST_F(PlayerTest, BonusesStayWithin999AndCutHPAndMP) {
  auto& a = Actors().Actor(kAlex);  // max HP 100, max MP 20
  // Each bonus is clamped to the range -999 to 999, whatever the 64-bit amount. Here it is 5,000
  // and then 2^40.
  a.ChangeBonus(TQelgPlayerItem::kBonusMaxHP, 5000);
  EXPECT_EQ(a.MaxHPBonus, 999);
  EXPECT_EQ(a.MaxHP(), 999);
  a.ChangeBonus(TQelgPlayerItem::kBonusMaxHP, int64_t{1} << 40);
  EXPECT_EQ(a.MaxHPBonus, 999);
  a.HP = 999;
  // Losing INT64_MIN adds to the bonus, and the bonus is already at its 999 cap.
  a.LoseBonus(TQelgPlayerItem::kBonusMaxHP, INT64_MIN);
  EXPECT_EQ(a.MaxHPBonus, 999);
  // The bonus goes to -999. Max HP would be 100 - 999, but it floors at 1, and current HP is cut
  // down to the new maximum.
  a.LoseBonus(TQelgPlayerItem::kBonusMaxHP, INT64_MAX);
  EXPECT_EQ(a.MaxHPBonus, -999);
  EXPECT_EQ(a.MaxHP(), 1);
  EXPECT_EQ(a.HP, 1);
  // Max MP 20 - 50 floors at 0, not 1, and MP follows it down.
  a.ChangeBonus(TQelgPlayerItem::kBonusMaxMP, -50);
  EXPECT_EQ(a.MaxMP(), 0);
  EXPECT_EQ(a.MP, 0);
  a.ChangeBonus(TQelgPlayerItem::kBonusAttack, 2000);
  EXPECT_EQ(a.AttackBonus, 999);
  // The attack bonus is capped at 999, and base attack is capped at 999 too.
  EXPECT_EQ(a.BaseAttack(), 999);
  a.ChangeBonus(TQelgPlayerItem::kBonusAgility, -30);
  // Agility floors at 1 however large the negative bonus.
  EXPECT_EQ(a.BaseAgility(), 1);
}

TEST_F(PlayerTest, NameAndTitleOverridesFollowTheDatabaseUntilSet) {
  auto& a = Actors().Actor(kAlex);
  auto& record = DataBase().Actors.Obtain(kAlex);
  // While the name follows the database, the stored field holds this marker rather than a copy of
  // the record's name.
  EXPECT_EQ(a.Name, "\x01");
  a.SetName("Zed");
  EXPECT_EQ(a.GetName(), "Zed");
  // Setting the name to the database's own name clears the override, so a later rename in the
  // record shows through.
  a.SetName("Alex");
  EXPECT_EQ(a.Name, "\x01") << "the database's name is no override";
  record.Name = "Alexander";
  EXPECT_EQ(a.GetName(), "Alexander");
  a.SetName("");
  EXPECT_EQ(a.GetName(), "") << "an empty name is a real override";
  a.SetTitle("Knight");
  EXPECT_EQ(a.GetTitle(), "Knight");
  // Titles work like names: setting the record's title clears the override.
  a.SetTitle("Hero");
  EXPECT_EQ(a.Title, "\x01");

  record.CharsetName = "People";
  record.CharsetIndex = 2;
  record.CharsetTranslucent = 1;
  // The record's translucent flag gives this transparency while no charset override is set.
  EXPECT_EQ(a.GetCharsetTransparency(), 3);
  // The override's false flag gives transparency 0.
  a.SetCharset("Monsters", 4, false);
  EXPECT_EQ(a.GetCharsetName(), "Monsters");
  EXPECT_EQ(a.GetCharsetIndex(), 4);
  EXPECT_EQ(a.GetCharsetTransparency(), 0);
  // Setting the record's own charset again clears the name override. The index of 2 still reads 2
  // because it matches the record.
  a.SetCharset("People", 2, true);
  EXPECT_TRUE(a.CharsetName.empty());
  EXPECT_EQ(a.GetCharsetIndex(), 2);

  record.FaceName = "Faces";
  record.FaceIndex = 1;
  // A face index that differs from the record's is an override, even when the face name is the
  // same.
  a.SetFace("Faces", 5);
  EXPECT_EQ(a.GetFaceIndex(), 5);
  // Setting the record's own face name and index clears the stored face name, so GetFaceName falls
  // back to the record.
  a.SetFace("Faces", 1);
  EXPECT_TRUE(a.FaceName.empty());
  EXPECT_EQ(a.GetFaceName(), "Faces");
}

TEST_F(PlayerTest, EquipSwapsWithTheInventory) {
  auto& a = Actors().Actor(kAlex);
  Party().GainItem(kSword, 2);
  Party().GainItem(kDagger, 1);
  // Equip takes one item from the inventory and puts the previous item, if any, back into it.
  a.Equip(0, kSword);
  EXPECT_EQ(a.EquipmentAt(0), kSword);
  EXPECT_EQ(Party().ItemCount(kSword), 1);
  // 130 is Alex's attack with the sword counted in.
  EXPECT_EQ(a.BaseAttack(), 130);
  a.Equip(0, kSword);
  EXPECT_EQ(Party().ItemCount(kSword), 1) << "the same item changes nothing";
  // Swapping in the dagger returns the sword, giving 2 in stock, and uses up the only dagger.
  a.Equip(0, kDagger);
  EXPECT_EQ(Party().ItemCount(kSword), 2);
  EXPECT_EQ(Party().ItemCount(kDagger), 0);

  // Wrong slot, unknown item, or an actor outside the item's set: ignored.
  a.Equip(1, kSword);
  a.Equip(2, kHelmet);
  // Item 99 is unknown and is ignored.
  a.Equip(0, 99);
  auto& axe = DataBase().Items.Obtain(kAxe);
  axe.ActorSetCount = 1;
  // The axe's one-entry actor set has a 0 flag, so Alex may not equip it, and the call is ignored.
  axe.ActorSet = {0};
  a.Equip(0, kAxe);
  EXPECT_EQ(a.EquipmentAt(0), kDagger);
  EXPECT_EQ(a.EquipmentAt(1), 0);
  EXPECT_EQ(a.EquipmentAt(2), 0);
  // EquipmentAt returns 0 for a slot out of range, but CanEquip throws for one.
  EXPECT_EQ(a.EquipmentAt(7), 0);
  EXPECT_THROW(a.CanEquip(5, kSword), EKelvastError);
}

TEST_F(PlayerTest, TwoHandedWeaponsTakeBothHands) {
  auto& a = Actors().Actor(kAlex);
  for (int32_t id : {kAxe, kShield, kSword}) Party().GainItem(id, 1);
  // The axe needs both hands. Equipping it in slot 0 sends the shield in slot 1 back to the
  // inventory.
  a.Equip(1, kShield);
  a.Equip(0, kAxe);
  EXPECT_EQ(a.EquipmentAt(0), kAxe);
  EXPECT_EQ(a.EquipmentAt(1), 0) << "the shield goes back";
  EXPECT_EQ(Party().ItemCount(kShield), 1);
  // In the other direction, a shield in slot 1 sends the two-handed axe back.
  a.Equip(1, kShield);
  EXPECT_EQ(a.EquipmentAt(1), kShield);
  EXPECT_EQ(a.EquipmentAt(0), 0) << "the axe goes back";
  EXPECT_EQ(Party().ItemCount(kAxe), 1);
  a.Equip(0, kSword);
  EXPECT_EQ(a.EquipmentAt(1), kShield) << "one-handed weapons leave the shield";

  // Setting equipment touches no inventory but keeps the rule.
  auto& c = Actors().Actor(kCid);
  // SetEquipment moves nothing in or out of the inventory, but it still clears slot 1 for the axe.
  // The shield is not returned, so stock stays 0.
  c.SetEquipment(1, kShield);
  c.SetEquipment(0, kAxe);
  EXPECT_EQ(c.EquipmentAt(1), 0);
  EXPECT_EQ(Party().ItemCount(kShield), 0);
}

TEST_F(PlayerTest, TwoWeaponActorsFillSlotOneWithASecondWeapon) {
  // Bea is a two-weapon actor, so slot 1 takes a weapon and refuses a shield.
  auto& b = Actors().Actor(kBea);
  Party().GainItem(kSword, 1);
  Party().GainItem(kDagger, 1);
  Party().GainItem(kShield, 1);
  b.Equip(0, kSword);
  b.Equip(1, kDagger);
  EXPECT_EQ(b.EquipmentAt(0), kSword);
  EXPECT_EQ(b.EquipmentAt(1), kDagger);
  b.Equip(1, kShield);
  EXPECT_EQ(b.EquipmentAt(1), kDagger) << "no shield for a two-weapon actor";
  // HitRate takes the better of the two weapons' rates. The animation comes from the weapon in
  // slot 0.
  EXPECT_EQ(b.HitRate(), 99) << "the better of the two weapons";
  EXPECT_EQ(b.WeaponAnimation(), DataBase().Items.Obtain(kSword).AnimationId);
  // CountEquippable counts the empty choice plus each inventory item that fits the slot.
  EXPECT_EQ(b.CountEquippable(1), 1) << "only the empty choice: the shield does not fit";
  Party().GainItem(kAxe, 1);
  EXPECT_EQ(b.CountEquippable(1), 2);
  // Items come before the empty choice, as Alex's list shows: the shield first, then 0.
  EXPECT_EQ(b.EquippableAt(1, 0), kAxe);
  EXPECT_EQ(Actors().Actor(kAlex).HitRate(), 90) << "no weapon";
  EXPECT_EQ(Actors().Actor(kAlex).CountEquippable(1), 2) << "the empty choice and the shield";
  EXPECT_EQ(Actors().Actor(kAlex).EquippableAt(1, 0), kShield);
  EXPECT_EQ(Actors().Actor(kAlex).EquippableAt(1, 1), 0);
}

TEST_F(PlayerTest, RemovingAllEquipmentReturnsFiveItems) {
  auto& a = Actors().Actor(kAlex);
  for (int32_t id : {kSword, kShield, kArmor, kHelmet, kRing}) Party().GainItem(id, 1);
  for (auto [slot, id] : {std::pair{0, kSword}, {1, kShield}, {2, kArmor}, {3, kHelmet}, {4, kRing}}) a.Equip(slot, id);
  // All five items are now worn, so nothing is left in the inventory.
  EXPECT_EQ(Party().InventoryCount, 0);
  // 40 is the base defence. The three added numbers come from the worn equipment.
  EXPECT_EQ(a.BaseDefense(), 40 + 5 + 7 + 3);
  ASSERT_TRUE(Party().IsMember(kAlex)) << "the database's start party";
  // Items worn by party members count as held, even with none in the inventory.
  EXPECT_EQ(Party().EquippedCount(kArmor), 1);
  EXPECT_TRUE(Party().HasItem(kArmor));
  // Unequipping every slot returns one of each item.
  for (int slot = 0; slot < TQelgPlayerItem::kSlotCount; ++slot) a.Unequip(slot);
  EXPECT_EQ(Party().InventoryCount, 5);
  for (int32_t id : {kSword, kShield, kArmor, kHelmet, kRing}) EXPECT_EQ(Party().ItemCount(id), 1) << id;
}

TEST_F(PlayerTest, EquipmentFlagsAndResistances) {
  auto& a = Actors().Actor(kAlex);
  auto& armor = DataBase().Items.Obtain(kArmor);
  armor.AttributeCount = 1;
  // Flag lists are indexed from id 1: the armour's single attribute flag is attribute 1, and the
  // third condition flag is condition 3.
  armor.Attributes = {1};
  armor.ConditionCount = 3;
  armor.Conditions = {0, 0, 1};
  armor.ConditionChance = 40;
  armor.PreventCritical = 1;
  auto& sword = DataBase().Items.Obtain(kSword);
  sword.ConditionCount = 3;
  sword.Conditions = {0, 0, 1};
  sword.ConditionChance = 25;
  sword.CriticalBonus = 7;
  sword.MPCost = 3;
  sword.DoubleAttack = 1;
  a.SetEquipment(0, kSword);
  a.SetEquipment(2, kArmor);
  // Attribute rank 3 with the armour, against 2 for an attribute it does not list.
  EXPECT_EQ(a.AttribRank(kEdge), 3) << "armour raises the rank";
  EXPECT_EQ(a.AttribRank(kFlame), 2);
  EXPECT_EQ(a.WeaponConditionChance(3), 25);
  EXPECT_EQ(a.ArmorConditionResist(3), 40);
  // Condition 2's flag is 0, so the armour gives it no resistance.
  EXPECT_EQ(a.ArmorConditionResist(2), 0);
  EXPECT_TRUE(a.PreventCritical());
  EXPECT_TRUE(a.DoubleAttack());
  EXPECT_FALSE(a.FirstStrike());
  EXPECT_EQ(a.WeaponMPCost(), 3);
  // The actor's own chance is 100 over the record's critical odds, here 30. The sword's
  // CriticalBonus of 7 is added to it.
  EXPECT_DOUBLE_EQ(a.CriticalChance(), 100.0 / 30 + 7);
  DataBase().Actors.Obtain(kAlex).CriticalOdds = 0;
  EXPECT_DOUBLE_EQ(a.CriticalChance(), 7) << "odds of 0 give no critical hits of the actor's own";
}

TEST_F(PlayerTest, LearnSkillKeepsAscendingIdsAndIgnoresUnknownOnes) {
  auto& a = Actors().Actor(kAlex);
  // Ids 0, -1, 4 and 70000 are not known skills and are skipped. The repeated 1 is not added
  // twice. That leaves 1, 2 and 3 in ascending order.
  for (int32_t id : {3, 1, 0, -1, 4, 70000, 1, 2}) a.LearnSkill(id);
  EXPECT_EQ(a.SkillCount, 3);
  EXPECT_EQ(a.SkillAt(0), 1);
  EXPECT_EQ(a.SkillAt(1), 2);
  EXPECT_EQ(a.SkillAt(2), 3);
  a.ForgetSkill(2);
  // Forgetting a skill that is not known changes nothing.
  a.ForgetSkill(9);
  EXPECT_EQ(a.SkillCount, 2);
  EXPECT_FALSE(a.KnowsSkill(2));
  // The skill command name is the default "Skill" until the record's rename flag is set.
  EXPECT_EQ(a.SkillCommandName(), "Skill");
  DataBase().Actors.Obtain(kAlex).RenameSkillCommand = 1;
  DataBase().Actors.Obtain(kAlex).SkillCommandName = "Magic";
  EXPECT_EQ(a.SkillCommandName(), "Magic");
}

TEST_F(PlayerTest, NewGameActorsComeFromTheirRecords) {
  auto& record = DataBase().Actors.Obtain(kCid);
  record.InitialLevel = 3;
  // Initial equipment is placed slot by slot. An item that does not fit its slot is dropped, and a
  // 0 leaves the slot empty.
  record.InitialEquipment = {kSword, kShield, kHelmet, 0, kRing};  // the helmet does not fit slot 2
  auto& c = Fresh(kCid);
  EXPECT_EQ(c.Level, 3);
  // A new-game actor starts at its initial level's threshold of 84, with full HP from the curve
  // for that level.
  EXPECT_EQ(c.Exp, 84);
  EXPECT_EQ(c.HP, TQelPlayerItem::DefaultCurve(0, 3));
  EXPECT_EQ(c.EquipmentAt(0), kSword);
  EXPECT_EQ(c.EquipmentAt(1), kShield);
  EXPECT_EQ(c.EquipmentAt(2), 0);
  EXPECT_EQ(c.EquipmentAt(4), kRing);
  EXPECT_EQ(Party().InventoryCount, 0) << "the inventory is not touched";
  // Actor looks up by id and throws for an unknown id. ActorAt counts positions from 0, so with
  // five actors position 4 is Eve and 5 throws.
  EXPECT_THROW(Actors().Actor(99), ELookupError);
  EXPECT_THROW(Actors().ActorAt(5), ELookupError);
  EXPECT_EQ(Actors().ActorAt(4).Id, kEve);
}

TEST_F(PlayerTest, SavedListRoundTripsAndFollowsTheDatabase) {
  auto& a = Actors().Actor(kAlex);
  a.SetName("Zed");
  a.GainExp(500, false);
  a.LearnSkill(kFire);
  a.SetEquipment(0, kSword);
  a.AddCondition(3);
  a.ChangeBonus(TQelgPlayerItem::kBonusMind, 12);
  a.SetFace("Faces", 3);
  TByteWriter writer;
  Actors().WriteToStream(writer);
  auto bytes = writer.Bytes();

  // The copy shares the game state but reads its actors only from the bytes.
  TQelgPlayer copy(State());
  TByteReader reader(bytes);
  copy.ReadFromStream(reader);
  TByteWriter again;
  copy.WriteToStream(again);
  EXPECT_EQ(again.Bytes(), bytes);
  EXPECT_EQ(copy.Actor(kAlex).GetName(), "Zed");
  // A condition added on the map starts at 1 turn, and the count survives the round trip.
  EXPECT_EQ(copy.Actor(kAlex).ConditionTurns(3), 1);

  // A database with a sixth actor fills it in; one with fewer drops the rest.
  DataBase().Actors.Obtain(6).Name = "Fay";
  TByteReader more(bytes);
  copy.ReadFromStream(more);
  EXPECT_EQ(copy.Count(), 6);
  EXPECT_EQ(copy.Actor(6).GetName(), "Fay");
  DataBase().Actors.Delete(6);
  DataBase().Actors.Delete(5);
  TByteReader fewer(bytes);
  copy.ReadFromStream(fewer);
  EXPECT_EQ(copy.Count(), 4);
}

TEST_F(PlayerTest, StepDamageOfConditionsOnTheMap) {
  auto& a = Actors().Actor(kAlex);
  // Condition 2 takes 500 HP every 3 steps. Condition 3 takes 4 MP every 2 steps.
  Condition(2).MapHPSteps = 3;
  Condition(2).MapHPAmount = 500;
  Condition(3).MapMPSteps = 2;
  Condition(3).MapMPAmount = 4;
  Condition(3).Priority = 50;
  a.AddCondition(2);
  a.AddCondition(3);
  a.MP = 20;
  // Step 1 matches neither interval, so nothing happens and the call returns false.
  EXPECT_FALSE(a.StepConditionEffects(1));
  // Step 2 triggers only condition 3: MP goes from 20 to 16.
  EXPECT_TRUE(a.StepConditionEffects(2));
  EXPECT_EQ(a.MP, 16);
  // Step 3 triggers only condition 2. The 500 damage stops at 1 HP, and MP is untouched.
  EXPECT_TRUE(a.StepConditionEffects(3));
  EXPECT_EQ(a.HP, 1) << "map damage never kills";
  EXPECT_EQ(a.MP, 16);
}

}  // namespace
}  // namespace kelvast
