// The chunk format: encodings, skip rules, list order and the JSON form, on a small record.
#include <gtest/gtest.h>

#include "data/Catalog.h"
#include "data/CatalogJson.h"
#include "data/TextCodec.h"

namespace kelvast {
namespace {

// A one-field record used as the item type of the sample record's list.
class TSampleChild : public TCatalogItem {
  KELVAST_RECORD(TSampleChild)
 public:
  int32_t Level = 0;
  // Reset gives fields the defaults of the field table, so Level starts at 1 and a new child
  // encodes to the terminator alone.
  TSampleChild() { Reset(); }
};
const TFieldTable& TSampleChild::Fields() const {
  static const TFieldTable table("TSampleChild", {Int<&TSampleChild::Level>(1, "Level", 1)});
  return table;
}

class TSampleRecord : public TCatalogItem {
  KELVAST_RECORD(TSampleRecord)
 public:
  std::string Name;
  int32_t Value = 0;
  uint8_t Small = 0;
  uint8_t Switch = 0;
  double Ratio = 0;
  std::array<uint16_t, 3> Triple{};
  std::array<uint16_t, 2> Spread{};
  int32_t RankCount = 0;
  std::vector<uint8_t> Ranks;
  TCatalogOf<TSampleChild> Children;
  TSampleRecord() { Reset(); }
};
const TFieldTable& TSampleRecord::Fields() const {
  // The first argument of each field is its chunk id, and for scalar kinds the third is the
  // default Reset gives and Encode leaves out; the two IntAt entries share one JSON key, and
  // Buffer names Count chunk 9, which sizes Ranks.
  static const TFieldTable table(
      "TSampleRecord",
      {Str<&TSampleRecord::Name>(1, "Name", true), Int<&TSampleRecord::Value>(2, "Value", 0),
       Int<&TSampleRecord::Small>(3, "Small", 0), Flag<&TSampleRecord::Switch>(4, "Switch", 1),
       Double<&TSampleRecord::Ratio>(5, "Ratio", 0.5), Fixed<&TSampleRecord::Triple>(6, "Triple"),
       IntAt<&TSampleRecord::Spread, 0>(7, "Spread", 0), IntAt<&TSampleRecord::Spread, 1>(8, "Spread", 0),
       Count<&TSampleRecord::RankCount>(9, "RankCount", 0), Buffer<&TSampleRecord::Ranks>(10, "Ranks", 9),
       List<&TSampleRecord::Children>(11, "Children")});
  return table;
}

// Lets test vectors be written as plain numbers.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(static_cast<uint8_t>(b));
  return v;
}

TEST(ChunkStream, CompressedIntegerEncodings) {
  // Each byte holds seven bits, most significant group first, and every byte but the last has the
  // high bit set: 300 is 2 × 128 + 44, so 0x82 then 0x2C, and 0xFFFFFFFF takes five bytes.
  struct Case {
    uint32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {{0, Bytes({0x00})},
               {127, Bytes({0x7F})},
               {128, Bytes({0x81, 0x00})},
               {300, Bytes({0x82, 0x2C})},
               {0xFFFFFFFFu, Bytes({0x8F, 0xFF, 0xFF, 0xFF, 0x7F})}};
  for (const auto& c : cases) {
    TByteWriter w;
    w.WriteCompressed(c.value);
    EXPECT_EQ(w.Bytes(), c.bytes) << c.value;
    TByteReader r(c.bytes);
    EXPECT_EQ(r.ReadCompressed(), c.value);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(ChunkStream, DefaultRecordIsOneZeroByte) {
  TSampleRecord record;
  // Triple is a fixed field (always written); everything else is at its default.
  auto bytes = record.Encode();
  // Chunk 6 holds six zero bytes for the three uint16 values, chunk 10 is an empty buffer, chunk
  // 11 holds a list count of 0, and the final 0 ends the record.
  EXPECT_EQ(bytes, Bytes({6, 6, 0, 0, 0, 0, 0, 0, 10, 0, 11, 1, 0, 0}));
  TSampleChild child;
  EXPECT_EQ(child.Encode(), Bytes({0}));
}

TEST(ChunkStream, IntegerFieldsRoundTrip) {
  TSampleRecord record;
  record.Value = 200;
  auto bytes = record.Encode();
  // 200 is 128 + 72, written as 0x81 0x48 in chunk 2 of length 2.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), Bytes({2, 2, 0x81, 0x48}));
  record.Value = -1;
  bytes = record.Encode();
  // A negative int is written as its 32-bit pattern, so -1 takes five bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7), Bytes({2, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
  TSampleRecord back;
  TByteReader r(bytes);
  back.ReadFromStream(r);
  EXPECT_EQ(back.Value, -1);
  // A value read into a narrow field keeps its low bits.
  auto narrowData = Bytes({3, 2, 0x82, 0x2C, 0});
  TByteReader narrow(narrowData);
  back.ReadFromStream(narrow);
  EXPECT_EQ(back.Small, 300 & 0xFF);
}

TEST(ChunkStream, SkipRules) {
  TSampleRecord record;
  // Undescribed chunk 500 with three bytes, then Value = 5.
  auto r1Data = Bytes({0x83, 0x74, 3, 1, 2, 3, 2, 1, 5, 0});
  TByteReader r1(r1Data);
  record.ReadFromStream(r1);
  EXPECT_EQ(record.Value, 5);
  // A fixed chunk of the wrong length, a flag of two bytes, a double of four: all skipped.
  auto r2Data = Bytes({4, 2, 0, 0, 5, 4, 0, 0, 0, 0, 6, 4, 1, 2, 3, 4, 0});
  TByteReader r2(r2Data);
  record.ReadFromStream(r2);
  EXPECT_EQ(record.Switch, 1);
  EXPECT_EQ(record.Ratio, 0.5);
  EXPECT_EQ(record.Triple, (std::array<uint16_t, 3>{0, 0, 0}));
  // A chunk longer than the data is the stream read error.
  auto r3Data = Bytes({2, 9, 1});
  TByteReader r3(r3Data);
  EXPECT_THROW(record.ReadFromStream(r3), EStreamReadError);
}

TEST(ChunkStream, BuffersAgreeWithTheirCounts) {
  // Chunk 9 sets RankCount and chunk 10 the bytes of Ranks: a short buffer is padded with zeros, a
  // long one is cut, a negative count becomes 0 with no ranks, and a count of 2147483647 is
  // lowered to the one byte stored.
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t count;
    std::vector<uint8_t> ranks;
  } cases[] = {
      {Bytes({9, 1, 3, 10, 1, 7, 0}), 3, Bytes({7, 0, 0})},        // short buffer: zero-filled
      {Bytes({9, 1, 1, 10, 3, 7, 8, 9, 0}), 1, Bytes({7})},        // long buffer: cut
      {Bytes({9, 5, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 10, 1, 7, 0}), 0, {}},  // negative count
      {Bytes({9, 5, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 10, 1, 7, 0}), 1, Bytes({7})},  // two billion: cut to what is stored
  };
  for (const auto& c : cases) {
    TSampleRecord record;
    TByteReader r(c.bytes);
    record.ReadFromStream(r);
    EXPECT_EQ(record.RankCount, c.count);
    EXPECT_EQ(record.Ranks, c.ranks);
  }
}

TEST(ChunkStream, ListOrderAndOperations) {
  TCatalogOf<TSampleChild> list;
  // Ids stored as 3, 1, 2 are held as 1, 2, 3.
  auto rData = Bytes({3, 3, 1, 1, 2, 0, 1, 0, 2, 0});
  TByteReader r(rData);
  list.ReadFromStream(r);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->Id, 1);
  EXPECT_EQ(list.Items(2)->Id, 3);
  EXPECT_EQ(list.FindById(3)->Level, 2);
  EXPECT_EQ(list.FindById(5), nullptr);
  // Ids below 1 and past the last id return nullptr rather than throw.
  EXPECT_EQ(list.FindById(0), nullptr);
  EXPECT_EQ(list.FindById(-4), nullptr);
  // Add appends id 4; Delete(2) removes id 2, and each later item moves down one place and takes
  // its new place's id, so the former id 3 with Level 2 becomes id 2.
  list.Add();
  list.Delete(2);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(1)->Id, 2);
  EXPECT_EQ(list.Items(1)->Level, 2);  // the former 3
  EXPECT_EQ(list.Items(2)->Id, 3);
  // An error inside a list empties it.
  auto badData = Bytes({2, 1, 0, 2});
  TByteReader bad(badData);
  EXPECT_THROW(list.ReadFromStream(bad), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);
  // A count of two billion fails on the data, not on memory.
  auto hugeData = Bytes({0x87, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0});
  TByteReader huge(hugeData);
  EXPECT_THROW(list.ReadFromStream(huge), EStreamReadError);
}

TEST(ChunkStream, AssignCopiesEveryField) {
  TSampleRecord a;
  a.Name = "abc";
  a.Value = 7;
  a.Spread = {1, 2};
  a.RankCount = 2;
  a.Ranks = Bytes({4, 3});
  a.Children.Obtain(4).Level = 9;
  TSampleRecord b;
  // Assign copies the nested list too, so the two encodings match.
  b.Assign(a);
  EXPECT_EQ(b.Encode(), a.Encode());
  EXPECT_EQ(b.Children.FindById(4)->Level, 9);
}

TEST(ChunkJson, RoundTripsThroughJson) {
  TSampleRecord a;
  a.Id = 3;
  a.Name = std::string("\x83\x65\x83\x58\x83\x67 \xFF\x81", 9);  // katakana, then bytes that are no character
  a.Value = -5;
  a.Switch = 0;
  a.Ratio = 2.25;
  a.Triple = {1, 2, 65535};
  a.Spread = {0, 9};
  a.RankCount = 2;
  a.Ranks = Bytes({1, 4});
  a.Children.Obtain(2).Level = 5;
  auto j = RecordToJson(a);
  // The katakana decode from CP932, and each byte that forms no character maps to U+F700 plus its
  // value, as 0xFF and 0x81 show.
  EXPECT_EQ(j["Name"], "テスト \uF7FF\uF781");
  // The two IntAt fields share the key Spread and show as one array.
  EXPECT_EQ(j["Spread"], nlohmann::ordered_json::array({0, 9}));
  // RankCount follows from Ranks and is left out of JSON; Small is at its default.
  EXPECT_FALSE(j.contains("RankCount"));
  EXPECT_FALSE(j.contains("Small"));
  TSampleRecord b;
  RecordFromJson(b, j);
  EXPECT_EQ(b.Encode(), a.Encode());
  // A misspelled key is an error, not ignored.
  EXPECT_THROW(RecordFromJson(b, nlohmann::ordered_json{{"Nmae", "x"}}), EKelvastError);
  // Triple needs exactly three values.
  EXPECT_THROW(RecordFromJson(b, nlohmann::ordered_json{{"Triple", {1, 2}}}), EKelvastError);
}

TEST(TextCodec, RoundTripsEveryByteString) {
  std::string all;
  // Pairs each of the 256 lead bytes with six trail bytes, so the round trip covers both
  // double-byte characters and bytes that form none.
  for (int i = 0; i < 256; ++i)
    for (int k : {0x40, 0x7F, 0x80, 0x9F, 0xFC, 0x20}) {
      all += static_cast<char>(i);
      all += static_cast<char>(k);
    }
  EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(all)), all);
  // 0x889F decodes to a kanji, and 0x5C stays a backslash.
  EXPECT_EQ(Cp932ToUtf8("\x88\x9f\x5c"), "亜\\");
  EXPECT_THROW(Utf8ToCp932("\xF0\x9F\x98\x80"), EKelvastError);  // no emoji in the code page
}

}  // namespace
}  // namespace kelvast
