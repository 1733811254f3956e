// Move-route records: command encoding, decoding and the readable JSON form.
#include "data/LD_MoveRoute.h"

#include <nlohmann/json.hpp>

#include "data/CatalogJson.h"
#include "data/Errors.h"

namespace kelvast {

using json = nlohmann::ordered_json;

namespace {

// Names of the codes 0..41, in code order.
constexpr const char* kCodeNames[] = {
    "MoveUp",          "MoveRight",         "MoveDown",        "MoveLeft",
    "MoveUpRight",     "MoveDownRight",     "MoveDownLeft",    "MoveUpLeft",
    "MoveRandom",      "MoveTowardHero",    "MoveAwayFromHero", "MoveForward",
    "FaceUp",          "FaceRight",         "FaceDown",        "FaceLeft",
    "TurnRight",       "TurnLeft",          "TurnAround",      "TurnRandomSide",
    "FaceRandom",      "FaceHero",          "FaceAwayFromHero", "Wait",
    "BeginJump",       "EndJump",           "LockFacing",      "UnlockFacing",
    "SpeedUp",         "SpeedDown",         "FrequencyUp",     "FrequencyDown",
    "SwitchOn",        "SwitchOff",         "ChangeGraphic",   "PlaySound",
    "ThroughOn",       "ThroughOff",        "StopAnimation",   "ResumeAnimation",
    "IncreaseTransparency", "DecreaseTransparency",
};
// Upper bound for name lookups and for MoveRouteCodeName. Codes from kNamedCodes upward have no
// name and are written as bare numbers in JSON.
constexpr int32_t kNamedCodes = static_cast<int32_t>(std::size(kCodeNames));

// Resolves a command from an exact, case-sensitive match against kCodeNames by position, or from
// an integer. Integers from INT32_MIN to UINT32_MAX pass through uint32_t, so 4294967295 becomes
// -1, the same bit pattern EncodeMoveRoute writes for -1. Anything else, such as a float or an
// unknown name, throws with the location string.
int32_t CodeFromJson(const json& value, const std::string& where) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    for (int32_t code = 0; code < kNamedCodes; ++code)
      if (name == kCodeNames[code]) return code;
    throw EKelvastError("Unknown move command \"" + name + "\" at " + where);
  }
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v >= INT32_MIN && v <= UINT32_MAX) return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  throw EKelvastError("Expected a move command name or code at " + where);
}

// Applies the same integer rule as CodeFromJson to parameters. For example, 3000000000 is stored
// as -1294967296, while 2.5 or a string throws.
int32_t IntParam(const json& value, const std::string& where) {
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    if (v >= INT32_MIN && v <= UINT32_MAX) return static_cast<int32_t>(static_cast<uint32_t>(v));
  }
  throw EKelvastError("Expected an integer at " + where);
}

// Parameters each code takes after the code itself, as they stand in JSON.
size_t ParamCount(int32_t code) {
  // Must agree with the parameter cases in DecodeMoveRoute, EncodeMoveRoute, MoveRouteToJson and
  // MoveRouteFromJson. MoveRouteFromJson checks array lengths against this count before it reads,
  // so a code added to those switches without a count here would be rejected on reading.
  switch (code) {
    case TQelMoveRouteItem::kSwitchOn:
    case TQelMoveRouteItem::kSwitchOff: return 1;
    case TQelMoveRouteItem::kChangeGraphic: return 2;
    case TQelMoveRouteItem::kPlaySound: return 4;
    default: return 0;
  }
}

}  // namespace

const char* MoveRouteCodeName(int32_t code) {
  // Bounds-checked before indexing, so negative codes and codes of 42 or more get no table entry.
  return code >= 0 && code < kNamedCodes ? kCodeNames[code] : "";
}

void DecodeMoveRoute(std::span<const uint8_t> bytes, std::vector<TQelMoveRouteItem>& items) {
  // Cleared first, so earlier contents never mix with the decoded commands.
  items.clear();
  TByteReader reader(bytes);
  try {
    while (!reader.AtEnd()) {
      // The entry is appended before its code is read. If the bytes end inside it, the catch below
      // discards this partial entry along with everything else.
      TQelMoveRouteItem& item = items.emplace_back();
      item.Code = reader.ReadCompressedSigned();
      // The code alone decides how many values follow. Codes without parameters consume nothing
      // more, so an unknown code is kept as a bare command rather than rejected.
      switch (item.Code) {
        case TQelMoveRouteItem::kSwitchOn:
        case TQelMoveRouteItem::kSwitchOff: item.SwitchId = reader.ReadCompressedSigned(); break;
        case TQelMoveRouteItem::kChangeGraphic:
          item.GraphicName = reader.ReadCountedString();
          item.GraphicIndex = reader.ReadCompressedSigned();
          break;
        case TQelMoveRouteItem::kPlaySound:
          item.SoundName = reader.ReadCountedString();
          item.SoundVolume = reader.ReadCompressedSigned();
          item.SoundTempo = reader.ReadCompressedSigned();
          item.SoundBalance = reader.ReadCompressedSigned();
          break;
        default: break;
      }
    }
  } catch (...) {
    // Any exception, not only a stream read error, leaves the list empty before it is rethrown, so
    // callers never see a half-decoded route.
    items.clear();
    throw;
  }
}

void EncodeMoveRoute(const std::vector<TQelMoveRouteItem>& items, TByteWriter& w) {
  for (const auto& item : items) {
    // Negative values are written through their uint32_t bit pattern, which is also the pattern
    // CodeFromJson and IntParam accept for large JSON integers.
    w.WriteCompressed(static_cast<uint32_t>(item.Code));
    switch (item.Code) {
      case TQelMoveRouteItem::kSwitchOn:
      case TQelMoveRouteItem::kSwitchOff: w.WriteCompressed(static_cast<uint32_t>(item.SwitchId)); break;
      case TQelMoveRouteItem::kChangeGraphic:
        w.WriteCountedString(item.GraphicName);
        w.WriteCompressed(static_cast<uint32_t>(item.GraphicIndex));
        break;
      case TQelMoveRouteItem::kPlaySound:
        w.WriteCountedString(item.SoundName);
        w.WriteCompressed(static_cast<uint32_t>(item.SoundVolume));
        w.WriteCompressed(static_cast<uint32_t>(item.SoundTempo));
        w.WriteCompressed(static_cast<uint32_t>(item.SoundBalance));
        break;
      default: break;
    }
  }
}

std::vector<uint8_t> EncodeMoveRoute(const std::vector<TQelMoveRouteItem>& items) {
  TByteWriter w;
  EncodeMoveRoute(items, w);
  return std::move(w.Bytes());
}

json MoveRouteToJson(const std::vector<TQelMoveRouteItem>& items) {
  json out = json::array();
  for (const auto& item : items) {
    // Named codes become strings. Codes outside 0..41, including negatives, stay numbers, which
    // CodeFromJson reads back unchanged. The parameter codes 32 to 35 are always named.
    json code = item.Code >= 0 && item.Code < kNamedCodes ? json(kCodeNames[item.Code]) : json(item.Code);
    switch (item.Code) {
      case TQelMoveRouteItem::kSwitchOn:
      case TQelMoveRouteItem::kSwitchOff: out.push_back(json::array({code, item.SwitchId})); break;
      case TQelMoveRouteItem::kChangeGraphic:
        out.push_back(json::array({code, TextToJson(item.GraphicName), item.GraphicIndex}));
        break;
      case TQelMoveRouteItem::kPlaySound:
        out.push_back(json::array(
            {code, TextToJson(item.SoundName), item.SoundVolume, item.SoundTempo, item.SoundBalance}));
        break;
      // Every code without parameters, named or not, is emitted as a bare value rather than a
      // one-element array.
      default: out.push_back(std::move(code)); break;
    }
  }
  return out;
}

std::vector<TQelMoveRouteItem> MoveRouteFromJson(const json& array, const std::string& where) {
  // A non-array input throws before anything is built, so a caller gets either the full list or an
  // exception.
  if (!array.is_array()) throw EKelvastError("Expected an array of move commands at " + where);
  std::vector<TQelMoveRouteItem> items;
  items.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    // Location used in errors: where "TQelMoveRoute.RouteData" and i = 3 give
    // "TQelMoveRoute.RouteData[3]".
    std::string at = where + "[" + std::to_string(i) + "]";
    const json& entry = array[i];
    TQelMoveRouteItem& item = items.emplace_back();
    // A bare value is only valid for a code with no parameters. A bare "SwitchOn" throws here
    // instead of leaving SwitchId at 0.
    if (!entry.is_array()) {
      item.Code = CodeFromJson(entry, at);
      if (ParamCount(item.Code) != 0) throw EKelvastError("Move command at " + at + " needs its parameters");
      continue;
    }
    // Guarded before entry[0] is read.
    if (entry.empty()) throw EKelvastError("Empty move command at " + at);
    item.Code = CodeFromJson(entry[0], at);
    // The length must equal the parameter count plus one, so ["PlaySound", name, volume, tempo,
    // balance] needs exactly five elements and ["MoveUp"] is also accepted. This check keeps the
    // fixed indices below in range.
    if (entry.size() != ParamCount(item.Code) + 1)
      throw EKelvastError("Move command at " + at + " takes " + std::to_string(ParamCount(item.Code)) +
                          " parameters");
    switch (item.Code) {
      case TQelMoveRouteItem::kSwitchOn:
      case TQelMoveRouteItem::kSwitchOff: item.SwitchId = IntParam(entry[1], at); break;
      case TQelMoveRouteItem::kChangeGraphic:
        item.GraphicName = TextFromJson(entry[1], at);
        item.GraphicIndex = IntParam(entry[2], at);
        break;
      case TQelMoveRouteItem::kPlaySound:
        item.SoundName = TextFromJson(entry[1], at);
        item.SoundVolume = IntParam(entry[2], at);
        item.SoundTempo = IntParam(entry[3], at);
        item.SoundBalance = IntParam(entry[4], at);
        break;
      default: break;
    }
  }
  return items;
}

// ---- TQelMoveRoute ----

bool TQelMoveRoute::Equals(const TQelMoveRoute& other) const {
  // Only the count and the code of each command are compared. SwitchId, names, sound settings,
  // RouteSize, Repeat and Skippable do not affect the result.
  if (Items.size() != other.Items.size()) return false;
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Code != other.Items[i].Code) return false;
  return true;
}

// The stored bytes are what was read; the size chunk is derived from them, so a
// size that disagrees with the bytes can never make the decoder read past them.
void TQelMoveRoute::Loaded() {
  // If the bytes end inside a command, Items is left empty and the exception leaves before
  // RouteSize is updated.
  DecodeMoveRoute(RouteData, Items);
  RouteSize = static_cast<int32_t>(RouteData.size());
}

// The commands may have been changed since reading; stored bytes that decode to
// the same commands are kept as they are, so files round-trip exactly.
void TQelMoveRoute::PrepareWrite() {
  auto encoded = EncodeMoveRoute(Items);
  // When the fresh encoding already equals the stored bytes, nothing needs to change.
  if (encoded != RouteData) {
    std::vector<TQelMoveRouteItem> stored;
    bool same = false;
    try {
      // A stream read error while decoding the old bytes leaves same false, so the fresh encoding
      // replaces them. Any other exception propagates out of PrepareWrite.
      DecodeMoveRoute(RouteData, stored);
      same = stored == Items;
    } catch (const EStreamReadError&) {
    }
    if (!same) RouteData = std::move(encoded);
  }
  // Recomputed on every path, so RouteSize always matches the bytes that will be written.
  RouteSize = static_cast<int32_t>(RouteData.size());
}

namespace {
void RouteToJson(const TCatalogBaseItem& record, json& out) {
  // JSON carries only the decoded commands. RouteSize and RouteData never appear in it directly.
  out = MoveRouteToJson(static_cast<const TQelMoveRoute&>(record).Items);
}
void RouteFromJson(TCatalogBaseItem& record, const json& in) {
  auto& route = static_cast<TQelMoveRoute&>(record);
  route.Items = MoveRouteFromJson(in, "TQelMoveRoute.RouteData");
  // Bytes and size are rebuilt at once, so the record is consistent even before PrepareWrite runs.
  // PrepareWrite then finds its encoding equal to RouteData.
  route.RouteData = EncodeMoveRoute(route.Items);
  route.RouteSize = static_cast<int32_t>(route.RouteData.size());
}
}  // namespace

// Built once on first call and shared by all routes. The reset hook clears Items together with
// RouteData so a reset record holds no stale commands. Repeat defaults to 1, matching the member
// initializer.
const TFieldTable& TQelMoveRoute::Fields() const {
  // The size is not tied to the buffer for normalising: the bytes decide (see Loaded).
  static const TFieldTable table(
      "TQelMoveRoute",
      {kelvast::Count<&TQelMoveRoute::RouteSize>(11, "RouteSize", 0),
       Buffer<&TQelMoveRoute::RouteData>(12, "RouteData", 0)
           .WithReset([](TCatalogBaseItem& o) { static_cast<TQelMoveRoute&>(o).Items.clear(); })
           .WithJson(RouteToJson, RouteFromJson),
       Flag<&TQelMoveRoute::Repeat>(21, "Repeat", 1), Flag<&TQelMoveRoute::Skippable>(22, "Skippable", 0)});
  return table;
}

}  // namespace kelvast
