// The save file: every saved object of the game, each in its own top-level chunk; new game, save, load and JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelvast {

class TCatalog;
class TCatalogBaseItem;
class TGameState;

// One top-level chunk: its id and the record or list it holds. Each layer of the
// game lists its own chunks; the save data keeps them in id order.
struct TSaveChunk {
  uint32_t Id = 0;
  TCatalogBaseItem* Object = nullptr;
  TCatalog* List = nullptr;
  // The new-game state when it is more than a reset (a list's, the start party).
  std::function<void()> NewGame;
  // The JSON key when the class name is not unique (the three vehicles).
  const char* JsonName = nullptr;
  // Reset with the game but never written or read (the battle interpreter).
  bool Saved = true;
  // After the list was set from JSON: entries a game always holds are made again.
  std::function<void()> Complete;
};

class TQelgSaveData {
 public:
  static constexpr const char* kMagic = "QelSaveData";
  static constexpr int kSlotCount = 15;

  // The game state supplies the header and the leader; `chunks` are every
  // layer's chunks, in any order.
  TQelgSaveData(TGameState& state, std::vector<TSaveChunk> chunks);
  TQelgSaveData(const TQelgSaveData&) = delete;
  TQelgSaveData& operator=(const TQelgSaveData&) = delete;

  // Every object back to its new-game state, in chunk order.
  void Reset();

  // "Save%.2d.qsd" in the save folder, which is created when missing.
  std::string SaveFileName(int32_t slot) const;
  // False, changing nothing, when the slot has no file; errors propagate.
  bool Load(int32_t slot);
  // Only the header; false for a missing or damaged file, whose header is then reset.
  bool LoadHeader(int32_t slot);
  // Writes the slot through a fresh temporary file. A save that cannot be written
  // (a full disk, a folder that cannot be written, a link at the slot's name) keeps
  // the old save, ends nothing and returns false with the reason in `failure`, so
  // the game goes on and can be saved again.
  [[nodiscard]] bool Save(int32_t slot, std::string& failure);

  // The whole file as the objects stand (Save refills the header first).
  std::vector<uint8_t> Encode();
  // The header describes the moment of saving: the time, the leader and the faces.
  void FillHeader();
  // Reads a whole file (resetting first).
  void Decode(std::span<const uint8_t> bytes);
  // Reads only the header chunk of a file into the header (resetting it first).
  void DecodeHeader(std::span<const uint8_t> bytes);

  // The file as JSON, keyed by class name, and back.
  nlohmann::ordered_json ToJson();
  void FromJson(const nlohmann::ordered_json& document);

 private:
  static std::string JsonKey(const TSaveChunk& chunk);

  TGameState& state_;
  std::vector<TSaveChunk> chunks_;
};

}  // namespace kelvast
