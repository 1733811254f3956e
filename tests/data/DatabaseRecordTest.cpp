// Database records: defaults, the accessors that read past stored arrays, and id-dependent resets.
#include <gtest/gtest.h>

#include "data/CatalogJson.h"
#include "data/LD_Attrib.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"

namespace kelvast {
namespace {

// Truncates each int to its low 8 bits, so byte values like 0x81 can be written without casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(static_cast<uint8_t>(b));
  return v;
}

// Besides reading, checks that the reader consumed every byte. A misread chunk layout that leaves
// bytes over therefore fails the test.
template <class T>
void ReadBytes(T& record, const std::vector<uint8_t>& bytes) {
  TByteReader reader(bytes);
  record.ReadFromStream(reader);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(SystemRecords, MusicAndSoundDefaultsAndCopies) {
  TQelMusic music;
  EXPECT_EQ(music.FileName, "(OFF)");
  EXPECT_TRUE(music.IsSilent());
  EXPECT_EQ(music.Volume, 100);
  EXPECT_EQ(music.Tempo, 100);
  EXPECT_EQ(music.Balance, 50);
  // The file name is always written, even at its default.
  EXPECT_EQ(music.Encode(), Bytes({1, 5, '(', 'O', 'F', 'F', ')', 0}));

  music.FileName = "Battle1";
  music.FadeIn = 1500;
  music.Tempo = 120;
  TQelMusic copy;
  copy.Assign(music);
  EXPECT_TRUE(copy.Equals(music));
  copy.Balance = 49;
  EXPECT_FALSE(copy.Equals(music));

  TQelSound sound;
  EXPECT_TRUE(sound.IsSilent());
  // There is no chunk 2 in a sound: a fade time stored there is skipped.
  ReadBytes(sound, Bytes({1, 3, 'H', 'i', 't', 2, 1, 9, 3, 1, 80, 0}));
  EXPECT_EQ(sound.FileName, "Hit");
  EXPECT_EQ(sound.Volume, 80);
  TQelSound other;
  other.Assign(sound);
  EXPECT_TRUE(other.Equals(sound));
  other.FileName = "hit";  // names compare as bytes
  EXPECT_FALSE(other.Equals(sound));
}

// The default party has one member, actor 1. Positions past the count and negative positions read
// 0.
TEST(SystemRecords, StartPartyEntries) {
  TQelSystem system;
  EXPECT_EQ(system.StartPartyCount, 1);
  EXPECT_EQ(system.StartPartyEntry(0), 1);
  EXPECT_EQ(system.StartPartyEntry(1), 0);
  EXPECT_EQ(system.StartPartyEntry(-1), 0);
  EXPECT_EQ(system.Option81, 1);
  EXPECT_EQ(system.Option82, 1);

  // Count 4 with actors 3, 1, 2, 9; then a count of 4 with only two stored entries.
  struct Case {
    // Chunk 21 is the party count and chunk 22 the entries, each as a 16-bit little-endian value.
    // In the second case 0x2C,0x01 gives 0x012C = 300, and only two entries are stored, so
    // positions 2..4 read 0.
    std::vector<uint8_t> bytes;
    std::vector<int32_t> entries;  // positions 0..4
  } cases[] = {
      {Bytes({21, 1, 4, 22, 8, 3, 0, 1, 0, 2, 0, 9, 0, 0}), {3, 1, 2, 9, 0}},
      {Bytes({21, 1, 4, 22, 4, 7, 0, 0x2C, 0x01, 0}), {7, 300, 0, 0, 0}},
      {Bytes({21, 1, 0, 22, 2, 5, 0, 0}), {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    ReadBytes(system, c.bytes);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(system.StartPartyEntry(i), c.entries[static_cast<size_t>(i)]) << i;
    // After each read StartParty holds exactly two bytes per counted member. The 4-byte chunk of
    // the second case is therefore padded to 8 bytes, and with a count of 0 the stored entry is
    // dropped.
    EXPECT_EQ(system.StartParty.size(), static_cast<size_t>(system.StartPartyCount) * 2);
  }
}

TEST(SystemRecords, TestPartyEquipment) {
  TQelTestPlayerItem member;
  EXPECT_EQ(member.ActorId, 1);
  EXPECT_EQ(member.Level, 1);
  // Chunks 11..15 are the five slots; a value is kept as unsigned 16 bits.
  ReadBytes(member, Bytes({11, 1, 4, 15, 3, 0x84, 0x80, 0x05, 0}));
  EXPECT_EQ(member.EquipmentOf(0), 4);
  EXPECT_EQ(member.EquipmentOf(4), 5);
  EXPECT_EQ(member.EquipmentOf(5), 0);
  EXPECT_EQ(member.EquipmentOf(-1), 0);
  // The JSON form always lists all five slots, with the unstored slots 1..3 as 0.
  EXPECT_EQ(RecordToJson(member)["Equipment"], nlohmann::ordered_json::array({4, 0, 0, 0, 5}));
}

TEST(SystemRecords, VocabularyShopsAndInns) {
  TQelVocabulary vocabulary;
  // Chunk 41 is shop 0's greeting, 54 shop 1's, 77 shop 2's last text, 85 inn 1's first.
  ReadBytes(vocabulary, Bytes({1, 1, 'E', 41, 1, 'a', 54, 1, 'b', 77, 1, 'c', 84, 1, 'd', 85, 1, 'e', 0x81, 0x19, 1, 'n', 0}));
  EXPECT_EQ(vocabulary.EncounterSuffix, "E");
  EXPECT_EQ(vocabulary.QuitNo, "n");
  ASSERT_NE(vocabulary.ShopTexts(0), nullptr);
  EXPECT_EQ(vocabulary.ShopTexts(0)->Greeting, "a");
  EXPECT_EQ(vocabulary.ShopTexts(1)->Greeting, "b");
  EXPECT_EQ(vocabulary.ShopTexts(2)->SellDone, "c");
  EXPECT_EQ(vocabulary.InnTexts(0)->CancelChoice, "d");
  EXPECT_EQ(vocabulary.InnTexts(1)->GreetingA, "e");
  // Only shops 0..2 and inns 0..1 exist. Any other index, including a negative one, returns
  // nullptr.
  EXPECT_EQ(vocabulary.ShopTexts(3), nullptr);
  EXPECT_EQ(vocabulary.ShopTexts(-1), nullptr);
  EXPECT_EQ(vocabulary.InnTexts(2), nullptr);
  auto json = RecordToJson(vocabulary);
  // In JSON, each shop field becomes one array indexed by shop. Shop 2's greeting was never
  // stored, so it shows as an empty string.
  EXPECT_EQ(json["Greeting"], nlohmann::ordered_json::array({"a", "b", ""}));
  TQelVocabulary back;
  RecordFromJson(back, json);
  // A fresh record read from that JSON encodes to the same bytes as the original.
  EXPECT_EQ(back.Encode(), vocabulary.Encode());
}

TEST(ActorRecords, CurvesAndRanks) {
  TQelPlayerItem actor;
  actor.SetId(1);
  // The id is set before Reset, and the curve values checked below are the ones Reset gives actor
  // 1.
  actor.Reset();
  struct Case {
    int p, level;
    int32_t value;
  } curves[] = {{0, 1, 40}, {1, 50, 600}, {2, 1, 15}, {3, 50, 150}, {4, 1, 20}, {5, 50, 300},
                {2, 51, 0}, {0, 0, 0},    {6, 1, 0},   {-1, 1, 0},   {5, 25, 108}};
  // Curve(p, level) reads entry p×50 + level − 1 for p in 0..5 and level in 1..50. For example,
  // (5, 50) is entry 299. Any p or level outside those ranges reads 0.
  for (const auto& c : curves) EXPECT_EQ(actor.Curve(c.p, c.level), c.value) << c.p << "," << c.level;
  EXPECT_EQ(actor.InitialLevel, 1);
  EXPECT_EQ(actor.MaxLevel, 50);
  EXPECT_EQ(actor.CriticalEnabled, 1);
  EXPECT_EQ(actor.UnarmedAnimation, 1);
  EXPECT_EQ(actor.InitialEquipmentAt(5), 0);

  // A curves chunk of the wrong length is skipped; the defaults stay.
  ReadBytes(actor, Bytes({31, 2, 1, 0, 0}));
  EXPECT_EQ(actor.Curve(0, 1), 40);
  // Ranks: three conditions stored; the fourth and beyond read as rank 2, as does id 0.
  ReadBytes(actor, Bytes({71, 1, 3, 72, 3, 0, 4, 1, 0}));
  EXPECT_EQ(actor.ConditionRank(1), 0);
  EXPECT_EQ(actor.ConditionRank(2), 4);
  EXPECT_EQ(actor.ConditionRank(3), 1);
  EXPECT_EQ(actor.ConditionRank(4), 2);
  EXPECT_EQ(actor.ConditionRank(0), 2);
  EXPECT_EQ(actor.AttributeRank(1), 2);

  // A default monster ranks every condition 1 and every attribute 2, whatever the id.
  TQelMonsterItem monster;
  EXPECT_EQ(monster.ConditionRank(1), 1);
  EXPECT_EQ(monster.ConditionRank(99), 1);
  EXPECT_EQ(monster.AttributeRank(3), 2);
  // Chunks 31 and 32 hold the condition count 2 with ranks 3,0; chunks 33 and 34 hold the
  // attribute count 1 with rank 4. Condition 3 lies past its count and reads 1, while attribute 2
  // reads 2.
  ReadBytes(monster, Bytes({31, 1, 2, 32, 2, 3, 0, 33, 1, 1, 34, 1, 4, 0}));
  EXPECT_EQ(monster.ConditionRank(1), 3);
  EXPECT_EQ(monster.ConditionRank(2), 0);
  EXPECT_EQ(monster.ConditionRank(3), 1);
  EXPECT_EQ(monster.AttributeRank(1), 4);
  EXPECT_EQ(monster.AttributeRank(2), 2);
}

TEST(ActorRecords, NonDefaultCurvesRoundTrip) {
  TQelPlayerItem actor;
  actor.Curves[0] = 999;
  actor.Curves[299] = 65535;
  actor.InitialEquipment = {1, 2, 3, 4, 5};
  actor.Learning.Add().SkillId = 7;
  TQelPlayerItem back;
  auto bytes = actor.Encode();
  ReadBytes(back, bytes);
  EXPECT_EQ(back.Curve(0, 1), 999);
  EXPECT_EQ(back.Curve(5, 50), 65535);
  // Entry 1 was not changed, so it keeps its default value 43 through the encode and read.
  EXPECT_EQ(back.Curve(0, 2), 43);
  EXPECT_EQ(back.InitialEquipmentAt(4), 5);
  ASSERT_EQ(back.Learning.Count(), 1);
  // An entry created with Add gets level 1 by default.
  EXPECT_EQ(back.Learning.Items(0)->Level, 1);
  EXPECT_EQ(back.Learning.Items(0)->SkillId, 7);
  auto json = RecordToJson(back);
  TQelPlayerItem fromJson;
  RecordFromJson(fromJson, json);
  // Going from bytes to JSON and back to bytes must reproduce the encoding exactly.
  EXPECT_EQ(fromJson.Encode(), bytes);
}

TEST(ItemRecords, TypesAndPerIdEntries) {
  TQelItemItem item;
  EXPECT_EQ(item.Uses, 1);
  EXPECT_EQ(item.HitRate, 90);
  EXPECT_EQ(item.SkillId, 1);
  // Types 1..5 map to equipment slots 0..4. Type 0 and types 6..11 have no slot (-1), and only
  // types 2..5 count as armor.
  const int slots[] = {-1, 0, 1, 2, 3, 4, -1, -1, -1, -1, -1, -1};
  for (int type = 0; type <= 11; ++type) {
    item.ItemType = static_cast<uint8_t>(type);
    EXPECT_EQ(item.EquipSlot(), slots[type]) << type;
    EXPECT_EQ(item.IsArmor(), type >= 2 && type <= 5) << type;
  }
  item.ItemType = TQelItemItem::kWeapon;
  // IsTwoHandedWeapon needs both the weapon type and the TwoHanded flag.
  EXPECT_FALSE(item.IsTwoHandedWeapon());
  item.TwoHanded = 1;
  EXPECT_TRUE(item.IsTwoHandedWeapon());
  item.ItemType = TQelItemItem::kShield;
  EXPECT_FALSE(item.IsTwoHandedWeapon());

  // Actors 1..3 stored (actor 2 refused); actor 5 lies beyond them and may use it.
  ReadBytes(item, Bytes({61, 1, 3, 62, 3, 1, 0, 1, 63, 1, 1, 64, 1, 1, 0}));
  EXPECT_TRUE(item.ActorCanUse(1));
  EXPECT_FALSE(item.ActorCanUse(2));
  EXPECT_TRUE(item.ActorCanUse(5));
  EXPECT_TRUE(item.HasCondition(1));
  EXPECT_FALSE(item.HasCondition(2));
  EXPECT_FALSE(item.HasAttribute(1));

  TQelSkillItem skill;
  EXPECT_EQ(skill.MindInfluence, 3);
  EXPECT_EQ(skill.Variance, 4);
  EXPECT_EQ(skill.SuccessRate, 100);
  EXPECT_TRUE(skill.Sound.IsSilent());
  // Chunk 43 is the attribute count 2 and chunk 44 the flags 0,1. Attribute 3 lies past the count,
  // so it reads false.
  ReadBytes(skill, Bytes({43, 1, 2, 44, 2, 0, 1, 0}));
  EXPECT_FALSE(skill.HasAttribute(1));
  EXPECT_TRUE(skill.HasAttribute(2));
  EXPECT_FALSE(skill.HasAttribute(3));
  EXPECT_FALSE(skill.HasCondition(1));
}

TEST(ConditionRecords, ResetDependsOnTheId) {
  struct Case {
    int32_t id;
    uint8_t persistent;
    int32_t color, priority;
    uint8_t restriction;
  } cases[] = {{1, 1, 5, 100, 1}, {2, 0, 6, 50, 0}, {3, 0, 6, 50, 0}};
  for (const auto& c : cases) {
    TCatalogOf<TQelStatusItem> list;
    // A record holding only its name: chunks 2..5 are absent.
    auto bytes = Bytes({1, static_cast<uint8_t>(c.id), 1, 1, 'x', 0});
    TByteReader reader(bytes);
    list.ReadFromStream(reader);
    const auto* status = list.FindById(c.id);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Persistent, c.persistent) << c.id;
    EXPECT_EQ(status->Color, c.color) << c.id;
    EXPECT_EQ(status->Priority, c.priority) << c.id;
    EXPECT_EQ(status->Restriction, c.restriction) << c.id;
    EXPECT_EQ(status->RateA, 100);
    EXPECT_EQ(status->HitRate, 100);
  }
  // Condition 1 with colour 6 omits the chunk (it is the table's default), so it
  // reads back as 5: stored files rely on this, so it is kept.
  TCatalogOf<TQelStatusItem> list;
  list.Obtain(1).Color = 6;
  TByteWriter writer;
  list.WriteToStream(writer);
  TCatalogOf<TQelStatusItem> back;
  TByteReader reader(writer.Bytes());
  back.ReadFromStream(reader);
  EXPECT_EQ(back.FindById(1)->Color, 5);
  // Its JSON compares with a condition 1, so a plain condition 1 shows nothing.
  EXPECT_EQ(RecordToJson(*back.FindById(1)), nlohmann::ordered_json({{"Id", 1}}));

  TQelAttribItem attribute;
  const int32_t rates[] = {300, 200, 100, 50, 0};
  // Rate maps ranks 0..4 to 300, 200, 100, 50 and 0. Any rank outside that range gives 0.
  for (int rank = 0; rank < 5; ++rank) EXPECT_EQ(attribute.Rate(rank), rates[rank]);
  EXPECT_EQ(attribute.Rate(5), 0);
  EXPECT_EQ(attribute.Rate(-1), 0);
}

TEST(MonsterRecords, DefaultActionPattern) {
  TQelMonsterItem monster;
  EXPECT_EQ(monster.MaxHP, 10);
  EXPECT_EQ(monster.DropChance, 100);
  ASSERT_EQ(monster.Actions.Count(), 1);
  const auto& act = *monster.Actions.Items(0);
  EXPECT_EQ(act.Id, 1);
  EXPECT_EQ(act.Kind, 0);
  EXPECT_EQ(act.SkillId, 1);
  EXPECT_EQ(act.Rating, 50);
  // A stored empty list is kept empty; an absent one gives the default pattern.
  ReadBytes(monster, Bytes({42, 1, 0, 0}));
  EXPECT_EQ(monster.Actions.Count(), 0);
  // Reading resets the record first. A record holding only the end marker therefore gets the
  // default action pattern back.
  ReadBytes(monster, Bytes({0}));
  EXPECT_EQ(monster.Actions.Count(), 1);
}

TEST(TroopRecords, MembersTerrainsAndPages) {
  TQelMonGroupItem troop;
  EXPECT_EQ(troop.Members.Count(), 0);
  ASSERT_EQ(troop.Pages.Count(), 1);
  const auto& page = *troop.Pages.Items(0);
  EXPECT_EQ(page.Id, 1);
  EXPECT_EQ(page.Trigger.Flags, 0);
  EXPECT_EQ(page.Trigger.FatigueMax, 100);
  EXPECT_EQ(page.Trigger.ActorId, 1);
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.LineAt(0)->Code, 0);
  EXPECT_TRUE(troop.CanAppearOn(1));

  // Two members (the second with defaults), four terrains stored with terrain 2 refused.
  ReadBytes(troop, Bytes({2, 14, 2, 1, 1, 1, 3, 2, 1, 40, 4, 1, 1, 0, 2, 0,
                          4, 1, 4, 5, 4, 1, 0, 1, 1, 0}));
  ASSERT_EQ(troop.Members.Count(), 2);
  EXPECT_EQ(troop.Members.Items(0)->MonsterId, 3);
  EXPECT_EQ(troop.Members.Items(0)->X, 40);
  EXPECT_EQ(troop.Members.Items(0)->Hidden, 1);
  EXPECT_EQ(troop.Members.Items(1)->MonsterId, 1);
  EXPECT_EQ(troop.Members.Items(1)->Y, 0);
  EXPECT_TRUE(troop.CanAppearOn(1));
  EXPECT_FALSE(troop.CanAppearOn(2));
  // Terrain 7 lies past the four stored flags, so the troop may appear there.
  EXPECT_TRUE(troop.CanAppearOn(7));
  // No page chunks were stored, so Pages keeps its one default page.
  EXPECT_EQ(troop.Pages.Count(), 1);
}

}  // namespace
}  // namespace kelvast
