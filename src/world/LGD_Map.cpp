// The map state's chunk table, set-up, scroll, tiles, passability and the characters on the map.
#include "world/LGD_Map.h"

#include <algorithm>
#include <exception>

#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/WideMath.h"
#include "world/World.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"

namespace kelvast {

namespace {

using M = TQelgMap;

// Fills the table with the identity, so tile 5000 + i shows as itself until SubstituteTile changes
// it; the chunk table uses this as field 21's reset.
void ResetLowerSubstitution(TCatalogBaseItem& o) {
  auto& table = static_cast<M&>(o).LowerSubstitution;
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
}
// The same identity for the upper layer, so tile 10000 + i shows as itself; this is field 22's
// reset.
void ResetUpperSubstitution(TCatalogBaseItem& o) {
  auto& table = static_cast<M&>(o).UpperSubstitution;
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i);
}

// Shapes of wall autotiles (tile id mod 50) whose star tile above stays passable.
constexpr uint8_t kWallTable[50] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0};

// A chipset with the database defaults, for a map state that was never set up.
const TQelChipSetItem& DefaultChipSet() {
  static const TQelChipSetItem chipSet;
  return chipSet;
}

}  // namespace

// A negative id (such as -1 from a tile outside a non-looping map) is never a passable wall;
// otherwise the id mod 50 picks the shape, e.g. 4020 gives shape 20, whose entry is 1.
bool IsWallShapePassable(int32_t lowerTileId) {
  return lowerTileId >= 0 && kWallTable[lowerTileId % 50] != 0;
}

const TFieldTable& TQelgMap::Fields() const {
  // Only these members are saved, by chunk number. An EncounterStepsOverride of -1 and a
  // ChipSetOverride of 0 mean no override. The ChipSet pointer is not saved; Loaded rebuilds it
  // from ChipSetId.
  static const TFieldTable table(
      "TQelgMap",
      {Int<&M::ScrollX>(1, "ScrollX", 0), Int<&M::ScrollY>(2, "ScrollY", 0),
       Int<&M::EncounterStepsOverride>(3, "EncounterStepsOverride", -1),
       Int<&M::ChipSetOverride>(5, "ChipSetOverride", 0), List<&M::Events>(11, "Events"),
       Fixed<&M::LowerSubstitution>(21, "LowerSubstitution").WithReset(ResetLowerSubstitution),
       Fixed<&M::UpperSubstitution>(22, "UpperSubstitution").WithReset(ResetUpperSubstitution),
       Str<&M::PanoramaNameOverride>(32, "PanoramaNameOverride", true),
       Flag<&M::PanoramaLoopHorizontal>(33, "PanoramaLoopHorizontal", 0),
       Flag<&M::PanoramaLoopVertical>(34, "PanoramaLoopVertical", 0),
       Flag<&M::PanoramaAutoScrollHorizontal>(35, "PanoramaAutoScrollHorizontal", 0),
       Int<&M::PanoramaSpeedHorizontal>(36, "PanoramaSpeedHorizontal", 0),
       Flag<&M::PanoramaAutoScrollVertical>(37, "PanoramaAutoScrollVertical", 0),
       Int<&M::PanoramaSpeedVertical>(38, "PanoramaSpeedVertical", 0)});
  return table;
}

TQelgMap::TQelgMap(TWorld& world) : Events(world), world_(world) {
  // Set before Reset, so passability and terrain lookups have a chipset even before any set-up.
  ChipSet = &DefaultChipSet();
  Reset();
}

void TQelgMap::Reset() {
  // The base Reset restores the chunk defaults, including the identity substitutions. The
  // dimensions are then taken from whatever map data is loaded.
  TCatalogBaseItem::Reset();
  TakeMapDimensions();
}

void TQelgMap::ReadFromStream(TByteReader& reader) {
  // The states Setup made stay unless the save's own list is taken.
  TQelgEvent fresh(world_);
  // Events stays empty while the base reads the chunks. The mark is cleared first so a mark left
  // from an earlier read is not mistaken for this save's list.
  fresh.Swap(Events);
  Events.ClearReadMark();
  TCatalogBaseItem::ReadFromStream(reader);
  // Without an event list in the save, the states Setup built come back. The second clear leaves
  // the mark unset for the next read.
  if (!Events.ReadFromSave()) Events.Swap(fresh);
  Events.ClearReadMark();
}

void TQelgMap::Loaded() {
  // The dimensions must be current before the scroll is clamped to them.
  TakeMapDimensions();
  // A saved scroll outside the map comes back inside it.
  SetScrollX(ScrollX);
  SetScrollY(ScrollY);
  // FindById keeps the previous chipset when the saved id names none.
  const auto* chipSet = world_.Services.DataBase.ChipSets.FindById(ChipSetId());
  if (chipSet) ChipSet = chipSet;
}

// ---- Set-up ----

void TQelgMap::Setup(bool reset) {
  // Inside a step, the call is only recorded. Resets combine by OR, so if any deferred call asked
  // for a reset, the one that finally runs resets.
  if (stepDepth_ > 0) {
    setupPending_ = true;
    pendingReset_ = pendingReset_ || reset;
    return;
  }
  if (reset) Reset();
  // Checked after Reset, so map 0 raises with the state already reset.
  if (world_.PartyCharacter.MapId == 0) throw ELookupError("Invalid Map");
  if (MapLoader) MapLoader(world_.PartyCharacter.MapId);
  else world_.Services.MapData.LoadMap(world_.Services.Project, world_.PartyCharacter.MapId);
  ApplySetup();
}

void TQelgMap::TakeMapDimensions() {
  const TQelMap& map = world_.Services.MapData;
  width_ = std::max(1, map.Width);
  height_ = std::max(1, map.Height);
  loopH_ = map.IsWrapH();
  loopV_ = map.IsWrapV();
}

// The order matters. Dimensions come before the scroll clamps. The party's sprite and centred pan
// come before the scroll is taken as its tile position × 256 minus its pan. Then events are
// rebuilt, one per map-file event, each chosen and applied by SetUp.
void TQelgMap::ApplySetup() {
  TakeMapDimensions();
  world_.PartyCharacter.RefreshSprite();
  world_.PartyCharacter.CentrePan();
  SetScrollX(world_.PartyCharacter.X * kTileUnits - world_.PartyCharacter.PanX);
  SetScrollY(world_.PartyCharacter.Y * kTileUnits - world_.PartyCharacter.PanY);
  ChipSet = &world_.Services.DataBase.ChipSets.ItemById(ChipSetId());
  Events.Clear();
  for (const auto& record : world_.Services.MapData.Events) Events.Obtain(record.Id).SetUp();
  // The panorama restarts at the new scroll and map animations aimed at the old events stop.
  world_.MapSetUp();
}

// Steps nest; only the depth count tells the outermost one.
TWorldStep::TWorldStep(TQelgMap& map) : map_(map) { ++map_.stepDepth_; }

TWorldStep::~TWorldStep() noexcept(false) {
  // Guards against a depth already at zero, so the count never goes negative.
  if (map_.stepDepth_ == 0) return;
  if (--map_.stepDepth_ > 0 || !map_.setupPending_) return;
  // The flags are cleared before Setup runs, and the depth is already 0, so Setup carries out the
  // change instead of deferring it again. noexcept(false) lets an error from Setup, such as
  // "Invalid Map", leave the destructor.
  map_.setupPending_ = false;
  bool reset = map_.pendingReset_;
  map_.pendingReset_ = false;
  // While an error unwinds the step, the map change is dropped with it.
  if (std::uncaught_exceptions() == 0) map_.Setup(reset);
}

void TQelgMap::UpdateCharacters() {
  // A teleport asked for by any update waits until this step object is destroyed on return.
  TWorldStep step(*this);
  int32_t count = CharacterCount();
  for (int32_t i = 0; i < count; ++i) CharacterAt(i)->UpdatedThisFrame = 0;
  // The count is read on every pass because updates can change it. Once a map change is pending,
  // the remaining characters are not updated this frame.
  for (int32_t i = 0; i < CharacterCount() && !setupPending_; ++i) CharacterAt(i)->Update();
}

// ---- Scroll ----

void TQelgMap::SetScrollX(int32_t value) {
  // 64-bit arithmetic so width × 256 minus the screen width cannot overflow. On a looping axis the
  // value wraps, e.g. width 30 gives span 7680 and -256 becomes 7424. Otherwise it is clamped to 0
  // .. span − 20 tiles. The lower bound is checked last, so a negative value gives 0 even when the
  // upper limit is below 0.
  int64_t span = int64_t{width_} * kTileUnits;
  if (loopH_) {
    ScrollX = FloorMod(value, span);
    return;
  }
  int64_t v = value;
  int64_t result = v;
  if (v > span - kScreenTilesX * kTileUnits) result = span - kScreenTilesX * kTileUnits;
  if (v < 0) result = 0;
  ScrollX = static_cast<int32_t>(result);
}

void TQelgMap::SetScrollY(int32_t value) {
  // The vertical counterpart, with 15 screen tiles: height 20 allows at most 20 × 256 − 15 × 256 =
  // 1280.
  int64_t span = int64_t{height_} * kTileUnits;
  if (loopV_) {
    ScrollY = FloorMod(value, span);
    return;
  }
  int64_t v = value;
  int64_t result = v;
  if (v > span - kScreenTilesY * kTileUnits) result = span - kScreenTilesY * kTileUnits;
  if (v < 0) result = 0;
  ScrollY = static_cast<int32_t>(result);
}

namespace {
// Keeps the scroll plus or minus a delta within ±2^30 before narrowing, so the sum cannot wrap
// around int32.
int32_t ClampScroll(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -(int64_t{1} << 30), int64_t{1} << 30));
}
}  // namespace

// Returns whether the scroll moved. The world is told the delta that was asked for, not the change
// made: at 1000 with a limit of 1100, a delta of 256 stops at 1100 yet reports 256.
bool TQelgMap::ScrollRight(int32_t delta) {
  int32_t before = ScrollX;
  SetScrollX(ClampScroll(int64_t{ScrollX} + delta));
  if (ScrollX == before) return false;
  world_.MapScrolled(delta, 0);
  return true;
}

// As ScrollRight, with the delta negated both for the scroll and for the notice.
bool TQelgMap::ScrollLeft(int32_t delta) {
  int32_t before = ScrollX;
  SetScrollX(ClampScroll(int64_t{ScrollX} - delta));
  if (ScrollX == before) return false;
  world_.MapScrolled(-delta, 0);
  return true;
}

bool TQelgMap::ScrollDown(int32_t delta) {
  int32_t before = ScrollY;
  SetScrollY(ClampScroll(int64_t{ScrollY} + delta));
  if (ScrollY == before) return false;
  world_.MapScrolled(0, delta);
  return true;
}

bool TQelgMap::ScrollUp(int32_t delta) {
  int32_t before = ScrollY;
  SetScrollY(ClampScroll(int64_t{ScrollY} - delta));
  if (ScrollY == before) return false;
  world_.MapScrolled(0, -delta);
  return true;
}

// ---- Settings over the map file ----

int32_t TQelgMap::EncounterSteps() const {
  // An override of 0 turns encounters off, since EncounterStep returns on steps ≤ 0. Without an
  // override, the map tree entry of the party's map is used, or 0 when there is none.
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  const auto* item = world_.Services.MapTree.FindById(world_.PartyCharacter.MapId);
  return item ? item->EncounterSteps : 0;
}

bool TQelgMap::UsesPanorama() const {
  // A name override turns the panorama on even where the map file disables it.
  if (!PanoramaNameOverride.empty()) return true;
  return world_.Services.MapData.PanoramaEnabled != 0 && !world_.Services.MapData.PanoramaName.empty();
}

std::string TQelgMap::PanoramaName() const {
  if (!PanoramaNameOverride.empty()) return PanoramaNameOverride;
  return world_.Services.MapData.PanoramaEnabled ? world_.Services.MapData.PanoramaName : std::string();
}

// Setting an empty name returns every panorama getter to the map file's values. The override loop
// and scroll fields keep their values.
void TQelgMap::SetPanoramaName(const std::string& name) { PanoramaNameOverride = name; }

bool TQelgMap::PanoramaLoopsHorizontally() const {
  // The override flags take effect only while an override name is set, so SetPanoramaLoop and
  // SetPanoramaScroll have no visible effect until then.
  if (!PanoramaNameOverride.empty()) return PanoramaLoopHorizontal != 0;
  return world_.Services.MapData.PanoramaLoopH != 0;
}
bool TQelgMap::PanoramaLoopsVertically() const {
  if (!PanoramaNameOverride.empty()) return PanoramaLoopVertical != 0;
  return world_.Services.MapData.PanoramaLoopV != 0;
}
bool TQelgMap::PanoramaScrollsHorizontally() const {
  if (!PanoramaNameOverride.empty()) return PanoramaAutoScrollHorizontal != 0;
  return world_.Services.MapData.PanoramaAutoH != 0;
}
bool TQelgMap::PanoramaScrollsVertically() const {
  if (!PanoramaNameOverride.empty()) return PanoramaAutoScrollVertical != 0;
  return world_.Services.MapData.PanoramaAutoV != 0;
}
int32_t TQelgMap::PanoramaSpeedX() const {
  if (!PanoramaNameOverride.empty()) return PanoramaSpeedHorizontal;
  return world_.Services.MapData.PanoramaSpeedH;
}
int32_t TQelgMap::PanoramaSpeedY() const {
  if (!PanoramaNameOverride.empty()) return PanoramaSpeedVertical;
  return world_.Services.MapData.PanoramaSpeedV;
}
void TQelgMap::SetPanoramaLoop(bool horizontal, bool vertical) {
  PanoramaLoopHorizontal = horizontal;
  PanoramaLoopVertical = vertical;
}
void TQelgMap::SetPanoramaScroll(bool horizontal, int32_t speedX, bool vertical, int32_t speedY) {
  PanoramaAutoScrollHorizontal = horizontal;
  PanoramaSpeedHorizontal = speedX;
  PanoramaAutoScrollVertical = vertical;
  PanoramaSpeedVertical = speedY;
}

int32_t TQelgMap::ChipSetId() const {
  if (ChipSetOverride != 0) return ChipSetOverride;
  return world_.Services.MapData.ChipSetId;
}

void TQelgMap::SetChipSet(int32_t id) {
  // The override is saved; after a load, Loaded rebuilds the pointer from ChipSetId.
  ChipSet = &world_.Services.DataBase.ChipSets.ItemById(id);
  ChipSetOverride = id;
}

// ---- Coordinates and tiles ----

int32_t TQelgMap::WrapX(int64_t x) const {
  // A non-looping axis is only narrowed to int32, not kept inside the map; IsValid is what rejects
  // such coordinates. A looping axis takes floor mod, e.g. width 20 turns -1 into 19.
  if (!loopH_) return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
  return FloorMod(x, width_);
}

int32_t TQelgMap::WrapY(int64_t y) const {
  if (!loopV_) return static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
  return FloorMod(y, height_);
}

int32_t TQelgMap::LowerTileAt(int64_t x, int64_t y) const {
  if (!IsValid(x, y)) return -1;
  int32_t tile = world_.Services.MapData.LowerLayer.TileAt(WrapX(x), WrapY(y));
  // Ids past the ordinary tiles have no substitution entry and pass through.
  if (tile >= 5000 && tile < 5000 + kSubstitutionCount)
    tile = 5000 + LowerSubstitution[static_cast<size_t>(tile - 5000)];
  return tile;
}

int32_t TQelgMap::UpperTileAt(int64_t x, int64_t y) const {
  if (!IsValid(x, y)) return -1;
  int32_t tile = world_.Services.MapData.UpperLayer.TileAt(WrapX(x), WrapY(y));
  // The upper layer's substituted range is 10000 .. 10143.
  if (tile >= 10000 && tile < 10000 + kSubstitutionCount)
    tile = 10000 + UpperSubstitution[static_cast<size_t>(tile - 10000)];
  return tile;
}

void TQelgMap::SubstituteTile(int32_t layer, int32_t fromIndex, int32_t toIndex) {
  // A target outside the tables would make a tile id no chipset entry describes.
  if (fromIndex < 0 || fromIndex >= kSubstitutionCount || toIndex < 0 || toIndex >= kSubstitutionCount) return;
  // The table is picked before the layer is checked, but it is only changed for layer 0 or 1.
  auto& table = layer == 0 ? LowerSubstitution : UpperSubstitution;
  if (layer != 0 && layer != 1) return;
  // Every entry currently showing fromIndex changes, not the entry at fromIndex. After 3→7, a
  // later 7→9 also turns entry 3 into 9.
  for (auto& entry : table)
    if (entry == fromIndex) entry = static_cast<uint8_t>(toIndex);
}

int32_t TQelgMap::EventIdAt(int32_t x, int32_t y) const {
  // Scans from the back, so the event listed last at that tile wins; 0 when none stands there.
  // Only the position is compared.
  for (int32_t i = Events.Count() - 1; i >= 0; --i) {
    const auto* event = Events.Items(i);
    if (event->X == x && event->Y == y) return event->Id;
  }
  return 0;
}

int32_t TQelgMap::EventTileAt(int32_t x, int32_t y, int32_t moverId) const {
  int32_t tile = 0;
  // The last qualifying event in the list decides. Only tile-graphic events (no sprite name) on
  // layer 0 count, and never the mover itself. The index is clamped into the upper chip entries; 0
  // means no event tile.
  for (const auto& event : Events) {
    // An erased event no longer stands anywhere.
    if (!event.Active || event.Through || event.X != x || event.Y != y || event.Layer != 0) continue;
    if (!event.SpriteName.empty() || event.Id == moverId) continue;
    tile = 10000 + std::clamp(event.SpriteIndex, 0, kUpperChipEntries - 1);
  }
  return tile;
}

bool TQelgMap::IsPassable(int32_t x, int32_t y, int32_t bit, int32_t moverId) const {
  // Any bit outside 0..4 is impassable.
  if (bit < 0 || bit > kBitNone) return false;
  int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  const TQelChipSetItem& chipSet = ChipSet ? *ChipSet : DefaultChipSet();
  // Events are matched against wrapped coordinates. An event tile replaces the upper tile only
  // when it is not a star tile.
  int32_t eventTile = EventTileAt(WrapX(x), WrapY(y), moverId);
  if (eventTile > 0 && !(chipSet.UpperFlags(eventTile) & kPassStar)) upper = eventTile;
  uint8_t lf = chipSet.LowerFlags(lower);
  uint8_t uf = chipSet.UpperFlags(upper);
  // kBitNone asks for any of the four directions.
  uint8_t mask = bit == kBitNone ? 0x0F : static_cast<uint8_t>(1u << bit);
  // The upper tile must allow the direction; a non-star upper tile then decides alone. A star
  // defers to the lower tile, which also passes as a wall of a passable shape: upper 0x1F over a
  // 0x20 wall with id 4020 passes.
  if (!(uf & mask)) return false;
  if (!(uf & kPassStar)) return true;
  if (lf & mask) return true;
  return (lf & kPassWall) && IsWallShapePassable(lower);
}

// ---- Characters on the map ----

int32_t TQelgMap::CharacterCount() const {
  // The events, plus one for the party character, plus each vehicle of kinds 1 to 3 on the party's
  // map.
  int32_t count = Events.Count();
  ++count;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    const TQelgShip* vehicle = world_.VehicleOfKind(kind);
    if (vehicle && vehicle->MapId == world_.PartyCharacter.MapId) ++count;
  }
  return count;
}

TQelgCharacter* TQelgMap::CharacterAt(int32_t index) const {
  if (index < 0) return nullptr;
  // The same order as CharacterCount. After the events, index 0 is the party character.
  if (index < Events.Count()) return Events.Items(index);
  index -= Events.Count();
  if (index == 0) return &world_.PartyCharacter;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    TQelgShip* vehicle = world_.VehicleOfKind(kind);
    // The pre-decrement counts only vehicles on the party's map, so index 1 is the first present
    // one. Null is returned past the end.
    if (vehicle && vehicle->MapId == world_.PartyCharacter.MapId && --index == 0) return vehicle;
  }
  return nullptr;
}

}  // namespace kelvast
