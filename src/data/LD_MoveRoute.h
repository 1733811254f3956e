// Move routes: the command list of a character's custom or forced route, its byte encoding and JSON form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/Catalog.h"

namespace kelvast {

// One route command; the parameter fields a code does not take stay 0 or empty.
class TQelMoveRouteItem {
 public:
  // Codes that carry parameters.
  static constexpr int32_t kSwitchOn = 32;
  static constexpr int32_t kSwitchOff = 33;
  static constexpr int32_t kChangeGraphic = 34;
  static constexpr int32_t kPlaySound = 35;

  int32_t Code = 0;
  int32_t SwitchId = 0;
  std::string GraphicName;
  int32_t GraphicIndex = 0;
  std::string SoundName;
  int32_t SoundVolume = 0;
  int32_t SoundTempo = 0;
  int32_t SoundBalance = 0;

  bool operator==(const TQelMoveRouteItem&) const = default;
};

// Decodes route bytes into commands. A command cut short by the end of the bytes
// is the stream read error (the list is then left empty).
void DecodeMoveRoute(std::span<const uint8_t> bytes, std::vector<TQelMoveRouteItem>& items);
void EncodeMoveRoute(const std::vector<TQelMoveRouteItem>& items, TByteWriter& writer);
std::vector<uint8_t> EncodeMoveRoute(const std::vector<TQelMoveRouteItem>& items);

// JSON: one value per command. Commands without parameters are their name
// ("MoveUp", "FaceHero", ...) or, for codes without a name, the bare code;
// the others are arrays: ["SwitchOn", id], ["SwitchOff", id],
// ["ChangeGraphic", "name", index], ["PlaySound", "name", volume, tempo, balance].
// Reading accepts a number wherever a name stands.
nlohmann::ordered_json MoveRouteToJson(const std::vector<TQelMoveRouteItem>& items);
std::vector<TQelMoveRouteItem> MoveRouteFromJson(const nlohmann::ordered_json& array, const std::string& where);
// The name of a command code, or empty when it has none.
const char* MoveRouteCodeName(int32_t code);

class TQelMoveRoute : public TCatalogBaseItem {
  KELVAST_RECORD(TQelMoveRoute)
 public:
  int32_t RouteSize = 0;
  std::vector<uint8_t> RouteData;
  uint8_t Repeat = 1;
  uint8_t Skippable = 0;
  // The decoded commands; encoded back into RouteData before writing.
  std::vector<TQelMoveRouteItem> Items;

  TQelMoveRoute() { Reset(); }
  int Count() const { return static_cast<int>(Items.size()); }
  // Routes are equal when they have the same commands by code (parameters and flags aside).
  bool Equals(const TQelMoveRoute& other) const;

 protected:
  void Loaded() override;
  void PrepareWrite() override;
};

}  // namespace kelvast
