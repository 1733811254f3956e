// Event scripts (lines, their byte encoding and JSON form), the script-carrying page base, and map events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

namespace kelvast {

// One command line of an event script.
class TQelEventScriptLine {
 public:
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

  int ParamCount() const { return static_cast<int>(Params.size()); }
  // A parameter beyond the stored count reads as 0, so short lines stay valid.
  int32_t Param(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(Params.size()) ? Params[static_cast<size_t>(index)] : 0;
  }
  // Setting a parameter beyond the stored count is ignored.
  void SetParam(int64_t index, int32_t value) {
    if (index >= 0 && index < static_cast<int64_t>(Params.size())) Params[static_cast<size_t>(index)] = value;
  }

  bool operator==(const TQelEventScriptLine&) const = default;
};

// The lines of one script, in order.
class TQelEventScriptList {
 public:
  std::vector<TQelEventScriptLine> Lines;

  int Count() const { return static_cast<int>(Lines.size()); }
  // The line at a 0-based position, or none.
  const TQelEventScriptLine* LineAt(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(Lines.size()) ? &Lines[static_cast<size_t>(index)] : nullptr;
  }
  TQelEventScriptLine& Add() { return Lines.emplace_back(); }
  void Clear() { Lines.clear(); }

  // Replaces the lines with those encoded in bytes. A line cut short by the end
  // of the bytes, or one with a negative indent, is the stream read error; the
  // list is then left empty.
  void Decode(std::span<const uint8_t> bytes);
  void Encode(TByteWriter& writer) const;
  std::vector<uint8_t> Encode() const;

  // JSON: an array of lines [Code, Indent, "Text", [Params...]].
  nlohmann::ordered_json ToJson() const;
  void FromJson(const nlohmann::ordered_json& array, const std::string& where);

  bool operator==(const TQelEventScriptList&) const = default;
};

// The common part of every record that carries a script (map event pages,
// common events, battle event pages). The chunk ids of the stored script are the
// subclass's; its table takes them from ScriptSizeField and ScriptDataField.
class TQelBaseEventPageItem : public TCatalogItem {
 public:
  int32_t ScriptSize = 0;
  std::vector<uint8_t> ScriptData;
  TQelEventScriptList Script;

  // The stored form of an empty script: one line of code 0.
  static const std::vector<uint8_t>& EmptyScriptData();

  // Table entries for the script's size and bytes. The bytes' JSON is the decoded
  // script, under the name "Script"; the size is derived from it.
  static TFieldDef ScriptSizeField(uint16_t id);
  static TFieldDef ScriptDataField(uint16_t id);

 protected:
  // Subclasses that override these call them first.
  void Loaded() override;
  void PrepareWrite() override;
};

// When a map event page applies.
class TQelEventCondition : public TCatalogBaseItem {
  KELVAST_RECORD(TQelEventCondition)
 public:
  enum : uint8_t {
    kSwitchA = 1,
    kSwitchB = 2,
    kVariable = 4,
    kItem = 8,
    kActor = 16,
    kTimer = 32,
  };
  uint8_t Flags = 0;
  int32_t SwitchA = 1;
  int32_t SwitchB = 1;
  int32_t VariableId = 1;
  int32_t VariableValue = 0;
  int32_t ItemId = 1;
  int32_t ActorId = 1;
  int32_t TimerSeconds = 0;
  TQelEventCondition() { Reset(); }
};

// One page of a map event: its condition, sprite, movement and script.
class TQelEventPageItem : public TQelBaseEventPageItem {
  KELVAST_RECORD(TQelEventPageItem)
 public:
  TQelEventCondition Condition;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  uint8_t Direction = 2;
  int32_t Pattern = 1;
  uint8_t Translucent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;
  uint8_t Layer = 0;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;
  TQelMoveRoute MoveRoute;
  TQelEventPageItem() { Reset(); }
};

class TQelEventPage : public TCatalogOf<TQelEventPageItem> {
 public:
  // Raise "Invalid Event Page" when absent.
  TQelEventPageItem& ItemById(int32_t id) const;
  TQelEventPageItem& ItemByIndex(int64_t index) const;
};

// A map event: its start position and its pages.
class TQelEventItem : public TCatalogItem {
  KELVAST_RECORD(TQelEventItem)
 public:
  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
  TQelEventPage Pages;
  TQelEventItem() { Reset(); }
};

// The events of a map.
class TQelEvent : public TCatalogOf<TQelEventItem> {
 public:
  // Raise "Invalid Event!" when absent.
  TQelEventItem& ItemById(int32_t id) const;
  TQelEventItem& ItemByIndex(int64_t index) const;
};

}  // namespace kelvast
