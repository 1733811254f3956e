// Event scripts, move routes, page conditions and map events: encodings, resets and JSON forms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

namespace kelvast {
namespace {

using json = nlohmann::ordered_json;

// Truncates each int to its low 8 bits, so byte values can be written without casts.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> v;
  for (int b : list) v.push_back(static_cast<uint8_t>(b));
  return v;
}

// Route commands of each parameter shape.
TQelMoveRouteItem Plain(int32_t code) {
  TQelMoveRouteItem item;
  item.Code = code;
  return item;
}
TQelMoveRouteItem Switch(int32_t code, int32_t id) {
  TQelMoveRouteItem item = Plain(code);
  item.SwitchId = id;
  return item;
}
// Code 34 carries a name and an index. In the encoding, the name is length-prefixed and followed
// by the index.
TQelMoveRouteItem Graphic(const char* name, int32_t index) {
  TQelMoveRouteItem item = Plain(34);
  item.GraphicName = name;
  item.GraphicIndex = index;
  return item;
}
TQelMoveRouteItem Sound(const char* name, int32_t volume, int32_t tempo, int32_t balance) {
  TQelMoveRouteItem item = Plain(35);
  item.SoundName = name;
  item.SoundVolume = volume;
  item.SoundTempo = tempo;
  item.SoundBalance = balance;
  return item;
}

TEST(EventScript, DecodesAndEncodesLines) {
  // Each line is its code, indent, text length, text, parameter count and parameters, each number
  // in 7-bit groups. The second line is four zeros, the end line.
  auto bytes = Bytes({0x0A, 0x00, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00});
  TQelEventScriptList script;
  script.Decode(bytes);
  ASSERT_EQ(script.Count(), 2);
  EXPECT_EQ(script.Lines[0].Code, 10);
  EXPECT_EQ(script.Lines[0].Indent, 0);
  EXPECT_EQ(script.Lines[0].Text, "");
  EXPECT_EQ(script.Lines[0].Params, std::vector<int32_t>{5});
  EXPECT_EQ(script.Lines[1].Code, 0);
  EXPECT_EQ(script.Lines[1].ParamCount(), 0);
  EXPECT_EQ(script.Encode(), bytes);

  // A parameter of -1 takes five bytes and comes back as -1; reads beyond the count give 0.
  TQelEventScriptList negative;
  auto& line = negative.Add();
  line.Code = 10110;
  line.Indent = 2;
  line.Text = "abc";
  line.Params = {-1, 7};
  auto encoded = negative.Encode();
  // 10110 encodes as 0xCE 0x7E: 0x4E×128 + 0x7E = 9984 + 126. As 32 bits, -1 fills five groups,
  // 0x8F 0xFF 0xFF 0xFF 0x7F.
  EXPECT_EQ(encoded, Bytes({0xCE, 0x7E, 0x02, 0x03, 'a', 'b', 'c', 0x02, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x07}));
  TQelEventScriptList back;
  back.Decode(encoded);
  EXPECT_EQ(back, negative);
  EXPECT_EQ(back.Lines[0].Param(0), -1);
  EXPECT_EQ(back.Lines[0].Param(2), 0);
  EXPECT_EQ(back.Lines[0].Param(-1), 0);
  back.Lines[0].SetParam(5, 9);  // beyond the count: ignored
  EXPECT_EQ(back.Lines[0].ParamCount(), 2);
}

TEST(EventScript, MalformedScriptsAreTheStreamReadError) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"line cut after its code", Bytes({0x0A})},
      {"text longer than the bytes", Bytes({0x0A, 0x00, 0x05, 'a'})},
      {"parameter count beyond the bytes", Bytes({0x0A, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F, 1})},
      {"parameter cut short", Bytes({0x0A, 0x00, 0x00, 0x01, 0x81})},
      {"negative indent", Bytes({0x0A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x00})},
  };
  for (const auto& c : cases) {
    TQelEventScriptList script;
    // The script starts with one line, so the check below also shows that a failed decode leaves
    // it empty rather than keeping old lines.
    script.Add();
    EXPECT_THROW(script.Decode(c.bytes), EStreamReadError) << c.what;
    EXPECT_EQ(script.Count(), 0) << c.what;
  }
}

TEST(EventScript, JsonLines) {
  TQelEventScriptList script;
  script.Lines = {{10110, 0, "\x82\xa0", {1, -2}}, {0, 0, "", {}}};
  json j = script.ToJson();
  EXPECT_EQ(j.dump(), R"([[10110,0,"あ",[1,-2]],[0,0,"",[]]])");
  TQelEventScriptList back;
  back.FromJson(j, "test");
  EXPECT_EQ(back, script);
  // Text and parameters may be omitted; malformed lines are clear errors.
  back.FromJson(json::parse(R"([[10, 1]])"), "test");
  EXPECT_EQ(back.Lines[0], (TQelEventScriptLine{10, 1, "", {}}));
  // The rejected forms are a line with no indent, a negative indent, a non-number code, a
  // fractional parameter, an object instead of an array, and an extra element.
  for (const char* bad : {R"([[10]])", R"([[10, -1, "", []]])", R"([["x", 0]])", R"([[1, 0, "", [1.5]]])",
                          R"({"a": 1})", R"([[1, 0, "", [], 5]])"})
    EXPECT_THROW(back.FromJson(json::parse(bad), "test"), EKelvastError) << bad;
}

TEST(MoveRoute, EncodingOfEveryParameterShape) {
  std::vector<TQelMoveRouteItem> items;
  // Code 0x20 (32) takes one switch id byte, 0x21 = 33, while 0x07 is a command with no
  // parameters.
  DecodeMoveRoute(Bytes({0x20, 0x21, 0x07}), items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Code, 32);
  EXPECT_EQ(items[0].SwitchId, 33);
  EXPECT_EQ(items[1].Code, 7);

  items = {Graphic("Hero", 3), Sound("Bell", 90, 110, 40), Switch(33, 12), Plain(41), Plain(200)};
  auto bytes = EncodeMoveRoute(items);
  // Code 200 needs two bytes, 0x81 0x48, which is 128 + 72.
  EXPECT_EQ(bytes, Bytes({34, 4, 'H', 'e', 'r', 'o', 3, 35, 4, 'B', 'e', 'l', 'l', 90, 110, 40, 33, 12, 41, 0x81,
                          0x48}));
  std::vector<TQelMoveRouteItem> back;
  DecodeMoveRoute(bytes, back);
  EXPECT_EQ(back, items);

  // Cut short anywhere inside a command: the stream read error and an empty list.
  for (size_t cut : {1u, 3u, 8u, 14u, 17u}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    EXPECT_THROW(DecodeMoveRoute(part, back), EStreamReadError) << cut;
    EXPECT_TRUE(back.empty());
  }
}

TEST(MoveRoute, ReadableJson) {
  std::vector<TQelMoveRouteItem> items = {Plain(0), Plain(23), Switch(32, 33), Graphic("Hero", 3),
                                          Sound("Bell", 90, 110, 40), Plain(99)};
  json j = MoveRouteToJson(items);
  // Commands with no parameters become a name alone and others become an array led by the name,
  // while code 99 is written as a bare number.
  EXPECT_EQ(j.dump(),
            R"(["MoveUp","Wait",["SwitchOn",33],["ChangeGraphic","Hero",3],["PlaySound","Bell",90,110,40],99])");
  EXPECT_EQ(MoveRouteFromJson(j, "test"), items);
  // Codes may be given as numbers.
  EXPECT_EQ(MoveRouteFromJson(json::parse(R"([11, [33, 4]])"), "test"),
            (std::vector<TQelMoveRouteItem>{Plain(11), Switch(33, 4)}));
  // The rejected forms are an unknown name, a missing switch id, an extra argument, an argument to
  // a plain command, an empty array and a fractional code.
  for (const char* bad : {R"(["Fly"])", R"(["SwitchOn"])", R"([["SwitchOn", 1, 2]])", R"([["Wait", 1]])", R"([[]])",
                          R"([1.5])"})
    EXPECT_THROW(MoveRouteFromJson(json::parse(bad), "test"), EKelvastError) << bad;
}

TEST(MoveRoute, RecordDecodesAfterReadingAndEqualsByCodes) {
  // Chunk 11 says 9 bytes, chunk 12 holds 3: the bytes decide.
  auto data = Bytes({11, 1, 9, 12, 3, 0x20, 0x21, 0x07, 21, 1, 0, 0});
  TQelMoveRoute route;
  TByteReader reader(data);
  route.ReadFromStream(reader);
  ASSERT_EQ(route.Count(), 2);
  // RouteSize follows the bytes actually read, 3, not the stored 9.
  EXPECT_EQ(route.RouteSize, 3);
  EXPECT_EQ(route.Repeat, 0);

  TQelMoveRoute other;
  other.Items = {Switch(32, 1), Plain(7)};
  // Equals compares the decoded commands, so a route read from bytes equals one built from the
  // same items.
  EXPECT_TRUE(route.Equals(other));
  other.Items[1].Code = 8;
  EXPECT_FALSE(route.Equals(other));

  // Changed commands are written; unchanged ones keep their bytes.
  route.Items.push_back(Plain(13));
  TQelMoveRoute copy;
  copy.Assign(route);
  EXPECT_EQ(copy.Items, route.Items);
  // The three stored bytes are kept and only the new plain command 13 is appended.
  EXPECT_EQ(copy.RouteData, Bytes({0x20, 0x21, 0x07, 13}));
}

TEST(EventPage, ResetGivesOneEndLineAndActorOne) {
  TQelEventPageItem page;
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.Lines[0], TQelEventScriptLine{});
  // ScriptData holds the encoding of the one end line, four zero bytes.
  EXPECT_EQ(page.ScriptData, Bytes({0, 0, 0, 0}));
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.Condition.Flags, 0);
  EXPECT_EQ(page.Condition.ActorId, 1);
  EXPECT_EQ(page.MoveRoute.Repeat, 1);

  // A condition record without chunk 7 reads as actor 1; actor 0 is not stored, so it too reads back as 1.
  TQelEventCondition condition;
  // Chunk 1 of length 1 holds the flags value 16, and there is no chunk 7.
  auto noActor = Bytes({1, 1, 16, 0});
  TByteReader r1(noActor);
  condition.ReadFromStream(r1);
  EXPECT_EQ(condition.ActorId, 1);
  condition.ActorId = 0;
  TQelEventCondition back;
  back.Assign(condition);
  EXPECT_EQ(back.ActorId, 1);

  // A page record with no script chunks holds the one end line.
  TQelEventPageItem read;
  auto empty = Bytes({0});
  TByteReader r2(empty);
  read.ReadFromStream(r2);
  EXPECT_EQ(read.Script.Count(), 1);
  EXPECT_EQ(read.Direction, 2);

  // A script of no bytes at all stays empty.
  TQelEventPageItem none;
  none.Script.Clear();
  TQelEventPageItem noneBack;
  noneBack.Assign(none);
  EXPECT_EQ(noneBack.Script.Count(), 0);
}

TEST(EventPage, ScriptDecodedAfterReadEncodedBeforeWrite) {
  TQelEventPageItem page;
  page.Script.Lines = {{10, 0, "Hi", {1, 2}}, {0, 0, "", {}}};
  auto bytes = page.Encode();
  TQelEventPageItem back;
  TByteReader r(bytes);
  back.ReadFromStream(r);
  EXPECT_EQ(back.Script, page.Script);
  // After a read, ScriptSize equals the length of the stored script bytes.
  EXPECT_EQ(back.ScriptSize, static_cast<int32_t>(back.ScriptData.size()));
  EXPECT_EQ(back.Encode(), bytes);

  // A script with a negative indent makes the page unreadable.
  auto bad = Bytes({52, 8, 0x0A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0});
  TByteReader rb(bad);
  EXPECT_THROW(back.ReadFromStream(rb), EStreamReadError);

  // Non-canonical but equivalent stored bytes are kept as they are.
  auto odd = Bytes({51, 1, 5, 52, 5, 0x80, 0x0A, 0, 0, 0, 0});
  TByteReader ro(odd);
  back.ReadFromStream(ro);
  EXPECT_EQ(back.Script.Lines[0].Code, 10);
  TQelEventPageItem copy;
  copy.Assign(back);
  // The decoded script did not change, so Assign keeps the stored bytes, redundant group included.
  EXPECT_EQ(copy.ScriptData, Bytes({0x80, 0x0A, 0, 0, 0}));
}

}  // namespace
}  // namespace kelvast
