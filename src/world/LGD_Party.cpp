// The party character: its chunk table, map entry, steering by the keys, triggers, the menu call and the camera.
#include "world/LGD_Party.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "world/World.h"
#include "state/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Ship.h"

namespace kelvast {

namespace {

using P = TQelgParty;

constexpr uint8_t kCounterBit = 0x40;

// Each predicate counts the two diagonals that share its side, so AdvanceMove can scroll both axes
// for a diagonal step, one axis at a time.
bool MovesRight(int32_t d) { return d == kDirRight || d == kDirUpRight || d == kDirDownRight; }
bool MovesLeft(int32_t d) { return d == kDirLeft || d == kDirDownLeft || d == kDirUpLeft; }
bool MovesUp(int32_t d) { return d == kDirUp || d == kDirUpRight || d == kDirUpLeft; }
bool MovesDown(int32_t d) { return d == kDirDown || d == kDirDownRight || d == kDirDownLeft; }

// An offset on a looping axis brought into [-size x 128, size x 128).
int64_t Centred(int64_t offset, int64_t size) {
  // The modulo keeps the sign of the offset, so after it the value lies strictly between -span and
  // span, and the two checks then fold it towards the range. For example, with size 20 half is
  // 2560, so an offset still at 2600 after the modulo is moved down by one span.
  int64_t span = size * kTileUnits;
  int64_t half = size * 128;
  offset %= span;
  if (offset < -half) offset += span;
  if (offset >= half) offset -= span;
  return offset;
}

// The ±2^28 bound keeps pan sums, such as a target plus a tile distance in Pan or a position minus
// a pan offset in SetPosition, inside int32 when narrowed.
int32_t ClampPan(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -(1 << 28), 1 << 28)); }

}  // namespace

// The table is indexed by ClampSpeed's result, which must fall in 0..6. Each speed doubles the
// step: speed 3 gives 16, the default PanSpeed, and speed 6 gives 128.
int32_t PanStep(int64_t speed) {
  static constexpr int32_t kPanStep[7] = {0, 4, 8, 16, 32, 64, 128};
  return kPanStep[ClampSpeed(speed)];
}

// Built once and shared by every party. The chunk ids 101..132 are appended after the character's
// own fields, and each default matches the member's initialiser in the class.
const TFieldTable& TQelgParty::Fields() const {
  static const TFieldTable table("TQelgParty", [] {
    auto fields = CharacterFields();
    fields.insert(fields.end(),
                  {Flag<&P::Boarding>(101, "Boarding", 0), Flag<&P::Aboard>(102, "Aboard", 0),
                   Int<&P::VehicleKind>(103, "VehicleKind", 0), Flag<&P::Leaving>(104, "Leaving", 0),
                   Int<&P::WalkSpeed>(105, "WalkSpeed", 4), Flag<&P::MenuCalling>(108, "MenuCalling", 0),
                   Flag<&P::CameraFollows>(111, "CameraFollows", 1), Int<&P::PanX>(112, "PanX", kPanCentreX),
                   Int<&P::PanY>(113, "PanY", kPanCentreY), Int<&P::PanTargetX>(114, "PanTargetX", kPanCentreX),
                   Int<&P::PanTargetY>(115, "PanTargetY", kPanCentreY), Int<&P::PanSpeed>(121, "PanSpeed", 16),
                   Int<&P::EncounterCounter>(124, "EncounterCounter", 0),
                   Flag<&P::EncounterPending>(125, "EncounterPending", 0),
                   Int<&P::MapSaveCount>(131, "MapSaveCount", 0),
                   Int<&P::DataBaseSaveCount>(132, "DataBaseSaveCount", 0)});
    return fields;
  }());
  return table;
}

// The constructor calls this qualified as TQelgParty::Reset, so it runs even though it is virtual.
// The step flag is cleared so that StepStarted reports nothing before the first Move.
void TQelgParty::Reset() {
  TCatalogBaseItem::Reset();
  Speed = 4;
  stepStarted_ = false;
}

// The two save counts are copied just before the base write, so the stored party records the map
// data and database save counts current at that moment.
void TQelgParty::WriteToStream(TByteWriter& writer) {
  MapSaveCount = world_.Services.MapData.SaveCount;
  DataBaseSaveCount = world_.Services.DataBase.System.SaveCount;
  TQelgCharacter::WriteToStream(writer);
}

// Loaded values are forced into range: VehicleKind into on foot..airship, and PanSpeed to at least
// 1, so that a pan in Update always advances and PanFrames never divides by zero.
void TQelgParty::Loaded() {
  TQelgCharacter::Loaded();
  WalkSpeed = ClampSpeed(WalkSpeed);
  VehicleKind = std::clamp(VehicleKind, 0, 3);
  PanSpeed = std::max(PanSpeed, 1);
  // The map is set up before its saved state (read next) is laid over it.
  if (MapId != 0) world_.Map.Setup(true);
}

TQelgShip* TQelgParty::Vehicle() const { return world_.VehicleOfKind(VehicleKind); }

// ---- Place ----

void TQelgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // The previous map must be read before the base call overwrites MapId.
  int32_t previousMap = MapId;
  TQelgCharacter::SetPosition(mapId, x, y);
  // Any placement restarts the encounter count and drops a pending menu call.
  EncounterCounter = 0;
  MenuCalling = 0;
  // A ridden vehicle is moved to the same tile, so the two stay together.
  if (TQelgShip* vehicle = Vehicle()) vehicle->SetPosition(mapId, x, y);
  // On the same map the scroll is set so the party keeps its current pan offset on screen, scroll
  // = tile × kTileUnits − pan. A new map instead gets a fresh setup and its tree settings.
  if (mapId == previousMap) {
    world_.Map.SetScrollX(ClampPan(int64_t{x} * kTileUnits - PanX));
    world_.Map.SetScrollY(ClampPan(int64_t{y} * kTileUnits - PanY));
    world_.ScrollSet();
  } else {
    ResetAnimation();
    world_.Map.Setup(true);
    ApplyMapSettings();
  }
  RefreshSprite();
}

// Each setting is taken from the map tree item that decides it for this map. Nothing changes when
// no item decides.
void TQelgParty::ApplyMapSettings() {
  if (const TQelMapTreeItem* item = world_.Services.MapTree.DecidingItem(MapId, TMapSetting::Music); item && item->MusicType == 2) {
    // While riding, the map's music waits for the party to leave the vehicle.
    if (IsRiding()) world_.State.System.VehicleReturnMusic.Assign(item->Music);
    else world_.State.System.PlayMusic(item->Music, false);
  }
  // The flag is only overwritten when the tree gives a decision, so an undecided setting keeps
  // whatever the previous map left.
  auto permit = [&](TMapSetting setting, uint8_t& flag) {
    TPermission permission = world_.Services.MapTree.PermissionOf(MapId, setting);
    if (permission != TPermission::NoDecision) flag = permission == TPermission::Allowed ? 1 : 0;
  };
  permit(TMapSetting::Teleport, world_.State.System.TeleportAllowed);
  permit(TMapSetting::Escape, world_.State.System.EscapeAllowed);
  permit(TMapSetting::Save, world_.State.System.SaveAllowed);
  if (const TQelMapTreeItem* item = world_.Services.MapTree.DecidingItem(MapId, TMapSetting::Backdrop)) {
    // A deciding item always clears the backdrop; only type 2 names one.
    world_.State.System.BattleBackdrop.clear();
    if (item->BackdropType == 2) world_.State.System.BattleBackdrop = item->BackdropName;
  }
}

// With no leader the party has no sprite and is fully opaque.
void TQelgParty::RefreshSprite() {
  const TQelgPlayerItem* leader = world_.State.Party.Member(0);
  if (leader == nullptr) {
    SpriteName.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  // The qualified call skips this class's SetGraphic override, which would send the graphic to the
  // vehicle while aboard.
  TQelgCharacter::SetGraphic(leader->GetCharsetName(), leader->GetCharsetIndex());
  SetTransparency(leader->GetCharsetTransparency());
}

// ---- Frame update ----

void TQelgParty::Update() {
  // Guards against running twice in one frame, or while inactive.
  if (!Active || UpdatedThisFrame) return;
  TQelgCharacter::Update();
  // Boarding ends when the step onto the vehicle finishes, that is, when no move distance is left.
  // The party then takes the vehicle's speed and faces left.
  if (Boarding && MoveRemaining == 0) {
    Boarding = 0;
    Aboard = 1;
    Facing = kDirLeft;
    if (TQelgShip* vehicle = Vehicle()) Speed = vehicle->Speed;
  }
  if (Leaving && MoveRemaining == 0) Leaving = 0;
  // While aboard, the vehicle copies the party's position each frame.
  if (Aboard)
    if (TQelgShip* vehicle = Vehicle()) vehicle->Follow(*this);
  // The pan offset moves at most PanSpeed towards its target and is updated only when the map
  // actually scrolls, so the offset and the scroll stay in step. For example, PanX 2304, target
  // 2000 and speed 16 give next 2288, scrolling right by 16.
  if (PanTargetX < PanX) {
    int32_t next = std::max(PanX - PanSpeed, PanTargetX);
    if (world_.Map.ScrollRight(PanX - next)) PanX = next;
  } else if (PanTargetX > PanX) {
    int32_t next = std::min(PanX + PanSpeed, PanTargetX);
    if (world_.Map.ScrollLeft(next - PanX)) PanX = next;
  }
  if (PanTargetY < PanY) {
    int32_t next = std::max(PanY - PanSpeed, PanTargetY);
    if (world_.Map.ScrollDown(PanY - next)) PanY = next;
  } else if (PanTargetY > PanY) {
    int32_t next = std::min(PanY + PanSpeed, PanTargetY);
    if (world_.Map.ScrollUp(next - PanY)) PanY = next;
  }
  // The cancel key only records the request here; UpdateStopped opens the menu once the party is
  // standing still.
  if ((world_.Services.Input.Trigger & kButtonCancel) && world_.State.System.MenuAllowed && !world_.Scripts().MessageShowing() &&
      !world_.Scripts().InterpreterRunning())
    MenuCalling = 1;
}

// Only one thing happens per still frame, in a fixed order: airship climb or descent, the route,
// script checks, the encounter, the menu, touch triggers, and finally the keys. Each earlier stage
// that acts returns before the later ones run.
void TQelgParty::UpdateStopped() {
  if (UpdateAirshipMotion()) return;
  StepRoute(MoveRoute, ForcedRouteIndex, true);
  // A running interpreter cancels any menu request instead of deferring it.
  if (world_.Scripts().InterpreterRunning()) {
    MenuCalling = 0;
    return;
  }
  if (Busy || ForcedRouteActive || world_.Scripts().MessageShowing()) return;
  // A pending encounter wins over the menu. If the scene became a battle, nothing more happens
  // this frame.
  if (EncounterPending) {
    MenuCalling = 0;
    world_.Map.StartEncounter();
    if (world_.State.System.InScene(TSceneId::Battle)) return;
  }
  if (MenuCalling) {
    MenuCalling = 0;
    world_.State.System.ChangeScene(TSceneId::Menu);
    world_.State.System.PlaySound(TSoundKind::Decision);
    ResetAnimation();
    return;
  }
  // Events that trigger on touch and stand on the party's own tile are checked every still frame.
  TriggerHere(kTriggerEventTouch, false);
  // Any event or common event that has just started takes the frame, so input is not read under
  // it.
  if (world_.Scripts().CommonEventReady()) return;
  for (const auto& event : world_.Map.Events)
    if (event.Started) return;

  // Walking through walls with Ctrl is a test-play aid only.
  bool passThrough = world_.Services.Flags.TestPlayMode && (world_.Services.Input.Held & kButtonCtrl) != 0;
  // Through is widened only around the keyed Move and restored right after, so the test-play
  // pass-through never outlives the step.
  Through = RouteThrough || passThrough;
  // Dir4 uses keypad numbering: 2 down, 4 left, 6 right, 8 up. Any other value moves nothing.
  int32_t held = world_.Services.Input.Dir4;
  stepStarted_ = false;
  switch (held) {
    case 2: Move(kDirDown); break;
    case 4: Move(kDirLeft); break;
    case 6: Move(kDirRight); break;
    case 8: Move(kDirUp); break;
    default: break;
  }
  Through = RouteThrough;
  // A started step counts for the world and the encounter steps, and skips the blocked-step
  // triggers. Arrival triggers run in AdvanceMove.
  if (stepStarted_) {
    world_.PartyStepped();
    world_.Map.EncounterStep();
    return;
  }
  // A held direction that produced no step, because of a wall or an event, touches what is ahead.
  if (held != 0) {
    TriggerAhead(kTriggerHeroTouch, false);
    TriggerAhead(kTriggerEventTouch, false);
  }
  // BoardOrLeave runs first, and the key triggers run only when it declines. The order is touch
  // events ahead, then key events on the party's tile, then key events ahead.
  if ((world_.Services.Input.Trigger & kButtonDecision) && !BoardOrLeave()) {
    TriggerAhead(kTriggerHeroTouch, true);
    TriggerAhead(kTriggerEventTouch, true);
    TriggerHere(kTriggerKey, true);
    TriggerAhead(kTriggerKey, true);
  }
}

// ---- Steps ----

void TQelgParty::Move(int32_t direction) {
  // The flag is cleared first, so a refused or ignored call reports no step.
  stepStarted_ = false;
  if (MoveRemaining > 0) return;
  TQelgCharacter::Move(direction);
  // No distance left after the base Move means the step was refused.
  if (MoveRemaining == 0) return;
  stepStarted_ = true;
  if (VehicleKind != kVehicleAirship) ApplyTerrainDamage();
}

// Unknown terrain or zero damage does nothing. Any other value goes to TerrainDamage, but only
// positive damage flashes the screen.
void TQelgParty::ApplyTerrainDamage() {
  const TQelGroundItem* terrain = world_.Services.DataBase.Terrains.FindById(TerrainId());
  if (!terrain || terrain->Damage == 0) return;
  world_.TerrainDamage(terrain->Damage);
  if (terrain->Damage > 0) world_.Screen.Flash(31, 10, 10, 20, 6);
}

void TQelgParty::AdvanceMove(int32_t step) {
  TQelgCharacter::AdvanceMove(step);
  if (CameraFollows) {
    // h and v are the party's offset from where the camera wants it, its position minus the scroll
    // and pan. Negative means it is up or left of that place.
    int64_t h = int64_t{X} * kTileUnits - world_.Map.ScrollX - PanX;
    int64_t v = int64_t{Y} * kTileUnits - world_.Map.ScrollY - PanY;
    // On a looping map the offset is folded so the camera follows the shorter way round the seam.
    if (world_.Map.LoopsHorizontally()) h = Centred(h, world_.Map.Width());
    if (world_.Map.LoopsVertically()) v = Centred(v, world_.Map.Height());
    // The map scrolls only on the axes the party moves along and only toward it, by the same step,
    // so the camera catches up without overshooting.
    if (MovesUp(Direction) && v < 0) world_.Map.ScrollUp(step);
    if (MovesRight(Direction) && h > 0) world_.Map.ScrollRight(step);
    if (MovesDown(Direction) && v > 0) world_.Map.ScrollDown(step);
    if (MovesLeft(Direction) && h < 0) world_.Map.ScrollLeft(step);
  }
  // Arrival on a tile fires both touch triggers, unless a forced route is moving the party.
  if (!ForcedRouteActive && MoveRemaining == 0) {
    TriggerHere(kTriggerHeroTouch, false);
    TriggerHere(kTriggerEventTouch, false);
  }
}

// Aboard, the vehicle's passability replaces the party's own.
bool TQelgParty::CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) {
  if (Aboard)
    if (TQelgShip* vehicle = Vehicle()) return vehicle->CanMove(fromX, fromY, toX, toY);
  return TQelgCharacter::CanMove(fromX, fromY, toX, toY);
}

bool TQelgParty::CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const {
  // The airship never blocks the party, so the party can walk onto its tile to board it.
  if (&other == &world_.Airship) return false;
  return TQelgCharacter::CollidesWith(other, sameLevelBlocks);
}

// Aboard, a graphic change goes to the vehicle, since the party itself is not drawn.
void TQelgParty::SetGraphic(const std::string& name, int32_t index) {
  if (Aboard)
    if (TQelgShip* vehicle = Vehicle()) {
      vehicle->SetVehicleGraphic(name, index);
      return;
    }
  TQelgCharacter::SetGraphic(name, index);
}

void TQelgParty::Draw() {
  if (Aboard || Hidden) return;
  TQelgCharacter::Draw();
}

// ---- Triggers ----

bool TQelgParty::StartEventsAt(int32_t x, int32_t y, bool heroLevel, int32_t trigger, bool byKey) {
  // Every matching event on the tile starts, not just the first. Starting one cancels a pending
  // encounter.
  bool started = false;
  for (int32_t i = 0; i < world_.Map.Events.Count(); ++i) {
    TQelgEventItem* event = world_.Map.Events.Items(i);
    // Events without an active page or off the tile are skipped. heroLevel selects the events on
    // layer 1.
    if (!event->Active || !event->Page || event->X != x || event->Y != y) continue;
    if ((event->Layer == 1) != heroLevel || event->Trigger() != trigger) continue;
    EncounterPending = 0;
    event->Start();
    event->StartedByKey = byKey;
    started = true;
  }
  return started;
}

void TQelgParty::TriggerHere(int32_t trigger, bool byKey) {
  // From the airship no events are triggered, either under it or ahead.
  if (VehicleKind == kVehicleAirship) return;
  StartEventsAt(X, Y, false, trigger, byKey);
}

void TQelgParty::TriggerAhead(int32_t trigger, bool byKey) {
  if (VehicleKind == kVehicleAirship) return;
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  int64_t x = X;
  int64_t y = Y;
  // A counter lets the decision key reach across it, up to four tiles in all.
  for (int32_t reach = 0; reach < 4; ++reach) {
    x = world_.Map.WrapX(x + dx);
    y = world_.Map.WrapY(y + dy);
    if (StartEventsAt(static_cast<int32_t>(x), static_cast<int32_t>(y), true, trigger, byKey)) return;
    if (trigger != kTriggerKey || !world_.Map.ChipSet) return;
    if (!(world_.Map.ChipSet->UpperFlags(world_.Map.UpperTileAt(x, y)) & kCounterBit)) return;
  }
}

// ---- Camera pan ----

void TQelgParty::Pan(int32_t direction, int32_t tiles, int32_t speed) {
  // Direction 0 raises PanTargetY, which Update turns into scrolling up. 1 scrolls right, 2 down
  // and 3 left. The targets are clamped like every other pan value.
  int64_t distance = int64_t{tiles} * kTileUnits;
  switch (direction) {
    case 0: PanTargetY = ClampPan(PanTargetY + distance); break;
    case 1: PanTargetX = ClampPan(PanTargetX - distance); break;
    case 2: PanTargetY = ClampPan(PanTargetY - distance); break;
    case 3: PanTargetX = ClampPan(PanTargetX + distance); break;
    default: break;
  }
  // The speed is set even when the direction is unknown and no target moved.
  PanSpeed = PanStep(speed);
}

void TQelgParty::ResetPan(int32_t speed) {
  PanTargetX = kPanCentreX;
  PanTargetY = kPanCentreY;
  PanSpeed = PanStep(speed);
}

// Each axis needs ceil(distance ÷ speed) frames, and the slower axis decides. For example, 100
// away at speed 16 needs (100 + 15) ÷ 16 = 7 frames.
int32_t TQelgParty::PanFrames() const {
  int64_t speed = std::max(PanSpeed, 1);
  int64_t fx = (std::llabs(int64_t{PanTargetX} - PanX) + speed - 1) / speed;
  int64_t fy = (std::llabs(int64_t{PanTargetY} - PanY) + speed - 1) / speed;
  return static_cast<int32_t>(std::min<int64_t>(std::max(fx, fy), INT32_MAX));
}

// Pan and target jump together without scrolling the map, so nothing glides afterwards.
void TQelgParty::CentrePan() {
  PanX = PanTargetX = kPanCentreX;
  PanY = PanTargetY = kPanCentreY;
}

}  // namespace kelvast
