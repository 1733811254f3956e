// The root of the game state: creates, resets, saves and loads every game-state object.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/LGD_PartyInfo.h"
#include "battle/LGD_Player.h"
#include "script/LGD_Scripter.h"
#include "shell/LGD_SaveHeader.h"
#include "shell/LGD_System.h"
#include "world/LGD_CmnEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_Teleport.h"

namespace kelvast {

class TQelgSaveData {
 public:
  static constexpr const char* kMagic = "QelSaveData";
  static constexpr int kSlotCount = 15;

  // Creates the game-state objects and points the shared globals at them.
  TQelgSaveData();
  ~TQelgSaveData();
  TQelgSaveData(const TQelgSaveData&) = delete;
  TQelgSaveData& operator=(const TQelgSaveData&) = delete;

  TQelgSaveHeader Header;
  TQelgSystem System;
  TQelgScreen ScreenEffects;
  TQelgPicture PictureList;
  TQelgParty PartyCharacterState;
  TQelgShip BoatState{kVehicleBoat};
  TQelgShip ShipState{kVehicleShip};
  TQelgShip AirshipState{kVehicleAirship};
  TQelgPlayer ActorStates;
  TQelgPartyInfo Party;
  TQelgTeleport TeleportList;
  TQelgMap MapState;
  TQelgPanorama PanoramaState;
  TQelgScripter MapInterpreter;
  TQelgCommonEvent CommonEventStates;
  // Never saved.
  TQelgBattleScripter BattleScripter;
  // Read only the header (chunk 100), nothing else.
  bool HeaderOnly = false;

  // Every object back to its new-game state, in creation order.
  void Reset();

  // "Save%.2d.qsd" in the save folder, which is created when missing.
  static std::string SaveFileName(int32_t slot);
  // False, changing nothing, when the slot has no file; errors propagate.
  bool Load(int32_t slot);
  // Only the header; false for a missing or damaged file, whose header is then reset.
  bool LoadHeader(int32_t slot);
  // A new game: everything reset; the party goes to the map tree's start position
  // ("Create Start Party Position" when there is none) through OnMoveParty.
  void NewGame();
  std::function<void(int32_t mapId, int32_t x, int32_t y)> OnMoveParty;
  // Writes the slot through a fresh temporary file. A save that cannot be written
  // (a full disk, a folder that cannot be written, a link at the slot's name) keeps
  // the old save, ends nothing and returns false with the reason in `failure`, so
  // the game goes on and can be saved again.
  [[nodiscard]] bool Save(int32_t slot, std::string& failure);

  // The whole file as the objects stand (Save refills the header first).
  std::vector<uint8_t> Encode();
  // The header describes the moment of saving: the time, the leader and the faces.
  void FillHeader();
  // Reads a whole file (resetting first unless HeaderOnly).
  void Decode(std::span<const uint8_t> bytes);

  // The file as JSON, keyed by class name, and back.
  nlohmann::ordered_json ToJson();
  void FromJson(const nlohmann::ordered_json& document);

 private:
  // One top-level chunk: its id and the record or list it holds.
  struct TChunk {
    uint32_t Id;
    TCatalogBaseItem* Object = nullptr;
    TCatalog* List = nullptr;
    std::function<void()> NewGame;  // a new-game state beyond Reset (a list's, the start party)
    // The JSON key when the class name is not unique (the three vehicles).
    const char* JsonName = nullptr;
  };
  static std::string JsonKey(const TChunk& chunk);
  std::vector<TChunk> Chunks();
};

extern TQelgSaveData* SaveData;

}  // namespace kelvast
