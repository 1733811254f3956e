// The database: the fifteen objects of Kelvast.qdb, loading, writing and its JSON form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"

namespace kelvast {

class TProject;

class TQelDataBase {
 public:
  static constexpr const char* kClassName = "TQelDataBase";
  static constexpr const char* kMagic = "QelDataBase";
  static constexpr const char* kFileName = "Kelvast.qdb";

  TQelPlayer Actors;              // chunk 11
  TQelSkill Skills;               // 12
  TQelItem Items;                 // 13
  TQelMonster Monsters;           // 14
  TQelMonGroup Troops;            // 15
  TQelGround Terrains;            // 16
  TQelAttrib Attributes;          // 17
  TQelStatus Conditions;          // 18
  TQelAnimation Animations;       // 19
  TQelChipSet ChipSets;           // 20
  TQelVocabulary Vocabulary;      // 21
  TQelSystem System;              // 22
  TQelSwitch SwitchNames;         // 23
  TQelVariable VariableNames;     // 24
  TQelCommonEvent CommonEvents;   // 25

  // Size and modification time of the file last loaded.
  int32_t FileSize = 0;
  int32_t FileAge = 0;

  TQelDataBase();
  TQelDataBase(const TQelDataBase&) = delete;
  TQelDataBase& operator=(const TQelDataBase&) = delete;

  // Loads the project's Kelvast.qdb.
  void Load(const TProject& project);
  // Loads a database file. Unless its size and time are those of the file last
  // loaded, the database is reset first.
  void LoadFile(const std::string& path);
  // Every list holds one default item with id 1; vocabulary and system are reset.
  void Reset();

  // Reads a whole file's bytes (magic and top-level chunks) over the current contents.
  void ReadFromBytes(std::span<const uint8_t> bytes);
  // The file's bytes: the magic, then chunks 11 to 25. Writes what the objects
  // hold; an editor that counts its saves calls System.CountSave() first.
  std::vector<uint8_t> WriteToBytes();
  void Save(const std::string& path);

  // The fifteen objects as one JSON object keyed by their class names.
  nlohmann::ordered_json ToJson() const;
  // Resets, then sets the objects the JSON names; an unknown key is an error.
  void FromJson(const nlohmann::ordered_json& object);

 private:
  // One object of the database and the top-level chunk that holds it.
  struct TTopObject {
    uint16_t Id;
    const char* ClassName;
    TCatalog* List;
    TCatalogBaseItem* Record;
  };
  std::vector<TTopObject> TopObjects() const;
};

}  // namespace kelvast
