// The small header at the start of a save file, shown by the save slots without loading the game.
#pragma once

#include <string>

#include "data/Catalog.h"

namespace kelvast {

class TQelgSaveHeader : public TCatalogBaseItem {
  KELVAST_RECORD(TQelgSaveHeader)
 public:
  static constexpr int kFaceCount = 4;

  double SaveTime = 0;  // days since 30 December 1899, local time; 0 = empty slot
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHP = 0;
  std::string Face1Name;
  int32_t Face1Index = 0;
  std::string Face2Name;
  int32_t Face2Index = 0;
  std::string Face3Name;
  int32_t Face3Index = 0;
  std::string Face4Name;
  int32_t Face4Index = 0;

  TQelgSaveHeader() { Reset(); }

  // Member k (0..3); empty and 0 for any other k.
  std::string FaceName(int k) const;
  int32_t FaceIndex(int k) const;
  void SetFace(int k, const std::string& name, int32_t index);
  bool IsEmpty() const { return SaveTime == 0; }
};

// Now as days since 30 December 1899 with the time of day as fraction, local time.
double CurrentSaveTime();

}  // namespace kelvast
