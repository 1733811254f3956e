// Event script encoding and JSON, the script-carrying page base, map event pages and map events.
#include "data/LD_Event.h"

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/Errors.h"

namespace kelvast {

using json = nlohmann::ordered_json;

// ---- TQelEventScriptList ----

void TQelEventScriptList::Decode(std::span<const uint8_t> bytes) {
  Lines.clear();
  TByteReader reader(bytes);
  try {
    while (!reader.AtEnd()) {
      TQelEventScriptLine& line = Lines.emplace_back();
      line.Code = reader.ReadCompressedSigned();
      line.Indent = reader.ReadCompressedSigned();
      // A negative depth would index the interpreter's branch results before their start.
      if (line.Indent < 0) throw EStreamReadError();
      line.Text = reader.ReadCountedString();
      uint32_t count = reader.ReadCompressed();
      // Every parameter takes at least one byte: a count beyond the bytes left cannot be right.
      if (count > reader.Remaining()) throw EStreamReadError();
      line.Params.resize(count);
      for (auto& p : line.Params) p = reader.ReadCompressedSigned();
    }
  } catch (...) {
    Lines.clear();
    throw;
  }
}

void TQelEventScriptList::Encode(TByteWriter& w) const {
  for (const auto& line : Lines) {
    w.WriteCompressed(static_cast<uint32_t>(line.Code));
    w.WriteCompressed(static_cast<uint32_t>(line.Indent));
    w.WriteCountedString(line.Text);
    w.WriteCompressed(static_cast<uint32_t>(line.Params.size()));
    for (int32_t p : line.Params) w.WriteCompressed(static_cast<uint32_t>(p));
  }
}

std::vector<uint8_t> TQelEventScriptList::Encode() const {
  TByteWriter w;
  Encode(w);
  return std::move(w.Bytes());
}

namespace {
int32_t ScriptInt(const json& value, const std::string& where) {
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v >= INT32_MIN && v <= UINT32_MAX) return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  throw EKelvastError("Expected a 32-bit integer at " + where);
}
}  // namespace

json TQelEventScriptList::ToJson() const {
  json out = json::array();
  for (const auto& line : Lines) {
    json params = json::array();
    for (int32_t p : line.Params) params.push_back(p);
    out.push_back(json::array({line.Code, line.Indent, TextToJson(line.Text), std::move(params)}));
  }
  return out;
}

void TQelEventScriptList::FromJson(const json& array, const std::string& where) {
  if (!array.is_array()) throw EKelvastError("Expected an array of script lines at " + where);
  std::vector<TQelEventScriptLine> lines;
  lines.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    std::string at = where + "[" + std::to_string(i) + "]";
    const json& entry = array[i];
    // Text and parameters may be left out of hand-written lines.
    if (!entry.is_array() || entry.size() < 2 || entry.size() > 4)
      throw EKelvastError("Expected a line [Code, Indent, \"Text\", [Params...]] at " + at);
    TQelEventScriptLine& line = lines.emplace_back();
    line.Code = ScriptInt(entry[0], at + " (Code)");
    line.Indent = ScriptInt(entry[1], at + " (Indent)");
    if (line.Indent < 0) throw EKelvastError("Negative indent at " + at);
    if (entry.size() > 2) line.Text = TextFromJson(entry[2], at + " (Text)");
    if (entry.size() > 3) {
      if (!entry[3].is_array()) throw EKelvastError("Expected an array of parameters at " + at);
      for (const auto& p : entry[3]) line.Params.push_back(ScriptInt(p, at + " (Params)"));
    }
  }
  Lines = std::move(lines);
}

// ---- TQelBaseEventPageItem ----

const std::vector<uint8_t>& TQelBaseEventPageItem::EmptyScriptData() {
  static const std::vector<uint8_t> bytes(4, 0);
  return bytes;
}

namespace {
void ResetScript(TCatalogBaseItem& record) {
  auto& page = static_cast<TQelBaseEventPageItem&>(record);
  page.ScriptData = TQelBaseEventPageItem::EmptyScriptData();
  page.ScriptSize = static_cast<int32_t>(page.ScriptData.size());
  page.Script.Decode(page.ScriptData);
}
void ScriptToJson(const TCatalogBaseItem& record, json& out) {
  out = static_cast<const TQelBaseEventPageItem&>(record).Script.ToJson();
}
void ScriptFromJson(TCatalogBaseItem& record, const json& in) {
  auto& page = static_cast<TQelBaseEventPageItem&>(record);
  page.Script.FromJson(in, std::string(record.Fields().ClassName()) + ".Script");
  page.ScriptData = page.Script.Encode();
  page.ScriptSize = static_cast<int32_t>(page.ScriptData.size());
}
}  // namespace

TFieldDef TQelBaseEventPageItem::ScriptSizeField(uint16_t id) {
  // Reset holds the four bytes of an empty script, so the size agrees with them.
  return Count<&TQelBaseEventPageItem::ScriptSize>(id, "ScriptSize", 0).ResetTo(4);
}

// The bytes decide the size (see Loaded), so the buffer is not tied to its size chunk.
TFieldDef TQelBaseEventPageItem::ScriptDataField(uint16_t id) {
  return Buffer<&TQelBaseEventPageItem::ScriptData>(id, "Script", 0)
      .WithReset(ResetScript)
      .WithJson(ScriptToJson, ScriptFromJson);
}

// The stored bytes are the script; the size chunk is derived from them, so a size
// that disagrees with the bytes can never make the decoder read past them.
void TQelBaseEventPageItem::Loaded() {
  Script.Decode(ScriptData);
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

// The lines may have been changed since reading; stored bytes that decode to the
// same lines are kept as they are, so files round-trip exactly.
void TQelBaseEventPageItem::PrepareWrite() {
  auto encoded = Script.Encode();
  if (encoded != ScriptData) {
    TQelEventScriptList stored;
    bool same = false;
    try {
      stored.Decode(ScriptData);
      same = stored == Script;
    } catch (const EStreamReadError&) {
    }
    if (!same) ScriptData = std::move(encoded);
  }
  ScriptSize = static_cast<int32_t>(ScriptData.size());
}

// ---- TQelEventCondition ----

const TFieldTable& TQelEventCondition::Fields() const {
  using C = TQelEventCondition;
  static const TFieldTable table(
      "TQelEventCondition",
      {Fixed<&C::Flags>(1, "Flags"), Int<&C::SwitchA>(2, "SwitchA", 1), Int<&C::SwitchB>(3, "SwitchB", 1),
       Int<&C::VariableId>(4, "VariableId", 1), Int<&C::VariableValue>(5, "VariableValue", 0),
       Int<&C::ItemId>(6, "ItemId", 1),
       // Declared 0 but reset to 1: a record without chunk 7 names actor 1.
       Int<&C::ActorId>(7, "ActorId", 0).ResetTo(1), Int<&C::TimerSeconds>(8, "TimerSeconds", 0)});
  return table;
}

// ---- TQelEventPageItem ----

const TFieldTable& TQelEventPageItem::Fields() const {
  using C = TQelEventPageItem;
  static const TFieldTable table(
      "TQelEventPageItem",
      {Record<&C::Condition>(2, "Condition"), Str<&C::SpriteName>(21, "SpriteName", true),
       Int<&C::SpriteIndex>(22, "SpriteIndex", 0),
       Fixed<&C::Direction>(23, "Direction").WithReset([](TCatalogBaseItem& o) {
         static_cast<C&>(o).Direction = 2;
       }),
       Int<&C::Pattern>(24, "Pattern", 1), Fixed<&C::Translucent>(25, "Translucent"),
       Fixed<&C::MoveType>(31, "MoveType"), Int<&C::MoveFrequency>(32, "MoveFrequency", 3),
       Fixed<&C::Trigger>(33, "Trigger"), Fixed<&C::Layer>(34, "Layer"),
       Fixed<&C::OverlapForbidden>(35, "OverlapForbidden"), Fixed<&C::AnimationType>(36, "AnimationType"),
       Int<&C::MoveSpeed>(37, "MoveSpeed", 3), Record<&C::MoveRoute>(41, "MoveRoute"),
       ScriptSizeField(51), ScriptDataField(52)});
  return table;
}

TQelEventPageItem& TQelEventPage::ItemById(int32_t id) const {
  auto* page = FindById(id);
  if (!page) throw ELookupError("Invalid Event Page");
  return *page;
}

TQelEventPageItem& TQelEventPage::ItemByIndex(int64_t index) const {
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Event Page");
  return *Items(static_cast<int>(index));
}

// ---- TQelEventItem ----

const TFieldTable& TQelEventItem::Fields() const {
  using C = TQelEventItem;
  static const TFieldTable table(
      "TQelEventItem",
      {Str<&C::Name>(1, "Name", true), Int<&C::X>(2, "X", 0), Int<&C::Y>(3, "Y", 0),
       // A new event has one page.
       List<&C::Pages>(5, "Pages").WithReset([](TCatalogBaseItem& o) { static_cast<C&>(o).Pages.Obtain(1); })});
  return table;
}

TQelEventItem& TQelEvent::ItemById(int32_t id) const {
  auto* event = FindById(id);
  if (!event) throw ELookupError("Invalid Event!");
  return *event;
}

TQelEventItem& TQelEvent::ItemByIndex(int64_t index) const {
  if (index < 0 || index >= Count()) throw ELookupError("Invalid Event!");
  return *Items(static_cast<int>(index));
}

}  // namespace kelvast
