// The map state: scroll, overrides over the map file, tiles after substitution, passability, the characters on the map and random encounters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "world/LGD_Event.h"

namespace kelvast {

class TQelgCharacter;
class TWorld;

// Passage bits of the movement rules: bit 0 down, 1 left, 2 right, 3 up; the
// value 4 stands for no single direction.
inline constexpr int32_t kBitDown = 0;
inline constexpr int32_t kBitLeft = 1;
inline constexpr int32_t kBitRight = 2;
inline constexpr int32_t kBitUp = 3;
inline constexpr int32_t kBitNone = 4;
// Passage flag bits of a chipset entry as the movement rules read them.
inline constexpr uint8_t kPassDown = 0x01;
inline constexpr uint8_t kPassLeft = 0x02;
inline constexpr uint8_t kPassRight = 0x04;
inline constexpr uint8_t kPassUp = 0x08;
inline constexpr uint8_t kPassStar = 0x10;
inline constexpr uint8_t kPassWall = 0x20;

constexpr int32_t kScreenTilesX = 20;
constexpr int32_t kScreenTilesY = 15;
constexpr int32_t kTileUnits = 256;  // scroll units per tile (1/16 pixel)

class TQelgMap : public TCatalogBaseItem {
  KELVAST_RECORD_IN(TQelgMap, world_)
 public:
  static constexpr int32_t kSubstitutionCount = 144;

  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t EncounterStepsOverride = -1;
  int32_t ChipSetOverride = 0;
  // The effective chipset; never null once set up (a default chipset before).
  const TQelChipSetItem* ChipSet = nullptr;
  TQelgEvent Events;
  std::array<uint8_t, kSubstitutionCount> LowerSubstitution{};
  std::array<uint8_t, kSubstitutionCount> UpperSubstitution{};
  std::string PanoramaNameOverride;
  uint8_t PanoramaLoopHorizontal = 0;
  uint8_t PanoramaLoopVertical = 0;
  uint8_t PanoramaAutoScrollHorizontal = 0;
  int32_t PanoramaSpeedHorizontal = 0;
  uint8_t PanoramaAutoScrollVertical = 0;
  int32_t PanoramaSpeedVertical = 0;

  explicit TQelgMap(TWorld& world);

  // Loads a map file into the game's map data; unset, the project's map file of
  // that id. (Tests and benchmarks give maps of their own.)
  std::function<void(int32_t mapId)> MapLoader;

  void Reset() override;
  // Reads the saved state over the map just set up; the event states only when
  // the map file is unchanged since the save.
  void ReadFromStream(TByteReader& reader) override;

  // Loads the party character's map and prepares it ("Invalid Map" for map 0).
  // Inside a world step the set-up waits for the step's end (see TWorldStep).
  void Setup(bool reset);
  bool SetupPending() const { return setupPending_; }

  // Scroll (1/16 pixel).
  void SetScrollX(int32_t value);
  void SetScrollY(int32_t value);
  bool ScrollLeft(int32_t delta);
  bool ScrollRight(int32_t delta);
  bool ScrollUp(int32_t delta);
  bool ScrollDown(int32_t delta);

  int32_t EncounterSteps() const;
  void SetEncounterSteps(int32_t value) { EncounterStepsOverride = value; }

  // Panorama settings: the override when it has a name, else the map file's.
  bool UsesPanorama() const;
  std::string PanoramaName() const;
  void SetPanoramaName(const std::string& name);
  bool PanoramaLoopsHorizontally() const;
  bool PanoramaLoopsVertically() const;
  bool PanoramaScrollsHorizontally() const;
  bool PanoramaScrollsVertically() const;
  int32_t PanoramaSpeedX() const;
  int32_t PanoramaSpeedY() const;
  void SetPanoramaLoop(bool horizontal, bool vertical);
  void SetPanoramaScroll(bool horizontal, int32_t speedX, bool vertical, int32_t speedY);

  int32_t ChipSetId() const;
  void SetChipSet(int32_t id);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool LoopsHorizontally() const { return loopH_; }
  bool LoopsVertically() const { return loopV_; }
  bool IsValid(int64_t x, int64_t y) const {
    return (loopH_ || (x >= 0 && x < width_)) && (loopV_ || (y >= 0 && y < height_));
  }
  int32_t WrapX(int64_t x) const;
  int32_t WrapY(int64_t y) const;

  // Tile ids after substitution; -1 outside a non-looping map.
  int32_t LowerTileAt(int64_t x, int64_t y) const;
  int32_t UpperTileAt(int64_t x, int64_t y) const;
  // Layer 0 lower, 1 upper; indices outside 0..143 change nothing.
  void SubstituteTile(int32_t layer, int32_t fromIndex, int32_t toIndex);

  int32_t EventIdAt(int32_t x, int32_t y) const;
  // The terrain of the lower tile at a tile, 0 when the chipset gives none.
  int32_t TerrainIdAt(int64_t x, int64_t y) const;
  int32_t EventTileAt(int32_t x, int32_t y, int32_t moverId) const;
  bool IsPassable(int32_t x, int32_t y, int32_t bit, int32_t moverId) const;

  // Events in list order, then the party character, then the vehicles on its map.
  int32_t CharacterCount() const;
  TQelgCharacter* CharacterAt(int32_t index) const;

  // After each step of the hero: the encounter counter grows, and a roll may make an encounter pending.
  void EncounterStep();
  void StartEncounter();
  // The terrain under the party character (0 when the chipset gives none).
  int32_t PartyTerrainId() const;

  // One world step of the characters: the per-frame guards cleared, then every
  // character updated in order. Stops early when the step changed the map.
  void UpdateCharacters();

 protected:
  void Loaded() override;

 private:
  friend class TWorldStep;
  void ApplySetup();
  void TakeMapDimensions();

  int32_t width_ = 20;
  int32_t height_ = 15;
  bool loopH_ = false;
  bool loopV_ = false;
  TWorld& world_;
  int32_t stepDepth_ = 0;
  bool setupPending_ = false;
  bool pendingReset_ = false;
};

// Marks a world step: a map change asked for inside it (a teleport, a vehicle
// moved to another map) is carried out when the outermost step ends, so no
// event is freed while its update or its script runs.
class TWorldStep {
 public:
  explicit TWorldStep(TQelgMap& map);
  ~TWorldStep() noexcept(false);
  TWorldStep(const TWorldStep&) = delete;
  TWorldStep& operator=(const TWorldStep&) = delete;

 private:
  TQelgMap& map_;
};

// The chance (0..1) of an encounter on a step, from the counter of terrain
// rates, the map's encounter steps and the terrain's rate.
double EncounterChance(int64_t counter, int64_t steps, int64_t rate);

// The wall shapes of autotiles on which a star tile over a wall stays passable.
bool IsWallShapePassable(int32_t lowerTileId);

}  // namespace kelvast
