// The party character: its chunk table, map entry, steering by the keys, triggers, the menu call and the camera.
#include "world/LGD_Party.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/MultiInput.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "world/LGD_Map.h"
#include "world/LGD_Ship.h"
#include "world/LGD_WorldLinks.h"

namespace kelvast {

namespace {

using P = TQelgParty;

constexpr uint8_t kCounterBit = 0x40;

bool MovesRight(int32_t d) { return d == kDirRight || d == kDirUpRight || d == kDirDownRight; }
bool MovesLeft(int32_t d) { return d == kDirLeft || d == kDirDownLeft || d == kDirUpLeft; }
bool MovesUp(int32_t d) { return d == kDirUp || d == kDirUpRight || d == kDirUpLeft; }
bool MovesDown(int32_t d) { return d == kDirDown || d == kDirDownRight || d == kDirDownLeft; }

// An offset on a looping axis brought into [-size x 128, size x 128).
int64_t Centred(int64_t offset, int64_t size) {
  int64_t span = size * kTileUnits;
  int64_t half = size * 128;
  offset %= span;
  if (offset < -half) offset += span;
  if (offset >= half) offset -= span;
  return offset;
}

int32_t ClampPan(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, -(1 << 28), 1 << 28)); }

}  // namespace

int32_t PanStep(int64_t speed) {
  static constexpr int32_t kPanStep[7] = {0, 4, 8, 16, 32, 64, 128};
  return kPanStep[ClampSpeed(speed)];
}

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

void TQelgParty::Reset() {
  TCatalogBaseItem::Reset();
  Speed = 4;
  stepStarted_ = false;
}

void TQelgParty::WriteToStream(TByteWriter& writer) {
  if (MapData) MapSaveCount = MapData->SaveCount;
  DataBaseSaveCount = DataBase().System.SaveCount;
  TQelgCharacter::WriteToStream(writer);
}

void TQelgParty::Loaded() {
  TQelgCharacter::Loaded();
  WalkSpeed = ClampSpeed(WalkSpeed);
  VehicleKind = std::clamp(VehicleKind, 0, 3);
  PanSpeed = std::max(PanSpeed, 1);
  // The map is set up before its saved state (read next) is laid over it.
  if (GameMap && MapData && MapId != 0) GameMap->Setup(true);
}

TQelgShip* TQelgParty::Vehicle() const { return VehicleOfKind(VehicleKind); }

// ---- Place ----

void TQelgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  int32_t previousMap = MapId;
  TQelgCharacter::SetPosition(mapId, x, y);
  EncounterCounter = 0;
  MenuCalling = 0;
  if (TQelgShip* vehicle = Vehicle()) vehicle->SetPosition(mapId, x, y);
  if (mapId == previousMap) {
    if (GameMap) {
      GameMap->SetScrollX(ClampPan(int64_t{x} * kTileUnits - PanX));
      GameMap->SetScrollY(ClampPan(int64_t{y} * kTileUnits - PanY));
    }
    if (WorldLinks.ScrollSet) WorldLinks.ScrollSet();
  } else {
    ResetAnimation();
    if (GameMap) GameMap->Setup(true);
    ApplyMapSettings();
  }
  RefreshSprite();
}

void TQelgParty::ApplyMapSettings() {
  if (!MapTree || !GameSystem) return;
  if (const TQelMapTreeItem* item = MapTree->DecidingItem(MapId, TMapSetting::Music); item && item->MusicType == 2) {
    // While riding, the map's music waits for the party to leave the vehicle.
    if (IsRiding()) GameSystem->VehicleReturnMusic.Assign(item->Music);
    else GameSystem->PlayMusic(item->Music, false);
  }
  auto permit = [&](TMapSetting setting, uint8_t& flag) {
    TPermission permission = MapTree->PermissionOf(MapId, setting);
    if (permission != TPermission::NoDecision) flag = permission == TPermission::Allowed ? 1 : 0;
  };
  permit(TMapSetting::Teleport, GameSystem->TeleportAllowed);
  permit(TMapSetting::Escape, GameSystem->EscapeAllowed);
  permit(TMapSetting::Save, GameSystem->SaveAllowed);
  if (const TQelMapTreeItem* item = MapTree->DecidingItem(MapId, TMapSetting::Backdrop)) {
    GameSystem->BattleBackdrop.clear();
    if (item->BackdropType == 2) GameSystem->BattleBackdrop = item->BackdropName;
  }
}

void TQelgParty::RefreshSprite() {
  std::string name;
  int32_t index = 0;
  int32_t transparency = 0;
  if (!WorldLinks.LeaderSprite || !WorldLinks.LeaderSprite(name, index, transparency)) {
    SpriteName.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  TQelgCharacter::SetGraphic(name, index);
  SetTransparency(transparency);
}

// ---- Frame update ----

void TQelgParty::Update() {
  if (!Active || UpdatedThisFrame) return;
  TQelgCharacter::Update();
  if (Boarding && MoveRemaining == 0) {
    Boarding = 0;
    Aboard = 1;
    Facing = kDirLeft;
    if (TQelgShip* vehicle = Vehicle()) Speed = vehicle->Speed;
  }
  if (Leaving && MoveRemaining == 0) Leaving = 0;
  if (Aboard)
    if (TQelgShip* vehicle = Vehicle()) vehicle->Follow(*this);
  if (GameMap) {
    if (PanTargetX < PanX) {
      int32_t next = std::max(PanX - PanSpeed, PanTargetX);
      if (GameMap->ScrollRight(PanX - next)) PanX = next;
    } else if (PanTargetX > PanX) {
      int32_t next = std::min(PanX + PanSpeed, PanTargetX);
      if (GameMap->ScrollLeft(next - PanX)) PanX = next;
    }
    if (PanTargetY < PanY) {
      int32_t next = std::max(PanY - PanSpeed, PanTargetY);
      if (GameMap->ScrollDown(PanY - next)) PanY = next;
    } else if (PanTargetY > PanY) {
      int32_t next = std::min(PanY + PanSpeed, PanTargetY);
      if (GameMap->ScrollUp(next - PanY)) PanY = next;
    }
  }
  if (Input && (Input->Trigger & kButtonCancel) && GameSystem && GameSystem->MenuAllowed && !MessageIsShowing() &&
      !InterpreterIsRunning())
    MenuCalling = 1;
}

void TQelgParty::UpdateStopped() {
  if (UpdateAirshipMotion()) return;
  StepRoute(MoveRoute, ForcedRouteIndex, true);
  if (InterpreterIsRunning()) {
    MenuCalling = 0;
    return;
  }
  if (Busy || ForcedRouteActive || MessageIsShowing()) return;
  if (EncounterPending) {
    MenuCalling = 0;
    if (GameMap) GameMap->StartEncounter();
    if (GameSystem && GameSystem->Scene == 2) return;
  }
  if (MenuCalling) {
    MenuCalling = 0;
    if (GameSystem) {
      GameSystem->Scene = 1;
      GameSystem->PlaySound(TSoundKind::Decision);
    }
    ResetAnimation();
    return;
  }
  TriggerHere(kTriggerEventTouch, false);
  if (WorldLinks.CommonEventReady && WorldLinks.CommonEventReady()) return;
  if (GameMap)
    for (const auto& event : GameMap->Events)
      if (event.Started) return;

  bool passThrough = TestPlayMode && Input && (Input->Held & kButtonCtrl);
  Through = RouteThrough || passThrough;
  int32_t held = Input ? Input->Dir4 : 0;
  stepStarted_ = false;
  switch (held) {
    case 2: Move(kDirDown); break;
    case 4: Move(kDirLeft); break;
    case 6: Move(kDirRight); break;
    case 8: Move(kDirUp); break;
    default: break;
  }
  Through = RouteThrough;
  if (stepStarted_) {
    if (WorldLinks.PartyStepped) WorldLinks.PartyStepped();
    if (GameMap) GameMap->EncounterStep();
    return;
  }
  if (held != 0) {
    TriggerAhead(kTriggerHeroTouch, false);
    TriggerAhead(kTriggerEventTouch, false);
  }
  if (Input && (Input->Trigger & kButtonDecision) && !BoardOrLeave()) {
    TriggerAhead(kTriggerHeroTouch, true);
    TriggerAhead(kTriggerEventTouch, true);
    TriggerHere(kTriggerKey, true);
    TriggerAhead(kTriggerKey, true);
  }
}

// ---- Steps ----

void TQelgParty::Move(int32_t direction) {
  stepStarted_ = false;
  if (MoveRemaining > 0) return;
  TQelgCharacter::Move(direction);
  if (MoveRemaining == 0) return;
  stepStarted_ = true;
  if (VehicleKind != kVehicleAirship) ApplyTerrainDamage();
}

void TQelgParty::ApplyTerrainDamage() {
  const TQelGroundItem* terrain = DataBase().Terrains.FindById(TerrainId());
  if (!terrain || terrain->Damage == 0) return;
  if (WorldLinks.TerrainDamage) WorldLinks.TerrainDamage(terrain->Damage);
  if (terrain->Damage > 0 && WorldLinks.FlashScreen) WorldLinks.FlashScreen(31, 10, 10, 20, 6);
}

void TQelgParty::AdvanceMove(int32_t step) {
  TQelgCharacter::AdvanceMove(step);
  if (CameraFollows && GameMap) {
    int64_t h = int64_t{X} * kTileUnits - GameMap->ScrollX - PanX;
    int64_t v = int64_t{Y} * kTileUnits - GameMap->ScrollY - PanY;
    if (GameMap->LoopsHorizontally()) h = Centred(h, GameMap->Width());
    if (GameMap->LoopsVertically()) v = Centred(v, GameMap->Height());
    if (MovesUp(Direction) && v < 0) GameMap->ScrollUp(step);
    if (MovesRight(Direction) && h > 0) GameMap->ScrollRight(step);
    if (MovesDown(Direction) && v > 0) GameMap->ScrollDown(step);
    if (MovesLeft(Direction) && h < 0) GameMap->ScrollLeft(step);
  }
  if (!ForcedRouteActive && MoveRemaining == 0) {
    TriggerHere(kTriggerHeroTouch, false);
    TriggerHere(kTriggerEventTouch, false);
  }
}

bool TQelgParty::CanMove(int64_t fromX, int64_t fromY, int64_t toX, int64_t toY) {
  if (Aboard)
    if (TQelgShip* vehicle = Vehicle()) return vehicle->CanMove(fromX, fromY, toX, toY);
  return TQelgCharacter::CanMove(fromX, fromY, toX, toY);
}

bool TQelgParty::CollidesWith(const TQelgCharacter& other, bool sameLevelBlocks) const {
  if (&other == Airship) return false;
  return TQelgCharacter::CollidesWith(other, sameLevelBlocks);
}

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
  if (!GameMap) return false;
  bool started = false;
  for (int32_t i = 0; i < GameMap->Events.Count(); ++i) {
    TQelgEventItem* event = GameMap->Events.Items(i);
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
  if (VehicleKind == kVehicleAirship) return;
  StartEventsAt(X, Y, false, trigger, byKey);
}

void TQelgParty::TriggerAhead(int32_t trigger, bool byKey) {
  if (VehicleKind == kVehicleAirship || !GameMap) return;
  int32_t dx, dy;
  DirectionDelta(Direction, dx, dy);
  int64_t x = X;
  int64_t y = Y;
  // A counter lets the decision key reach across it, up to four tiles in all.
  for (int32_t reach = 0; reach < 4; ++reach) {
    x = GameMap->WrapX(x + dx);
    y = GameMap->WrapY(y + dy);
    if (StartEventsAt(static_cast<int32_t>(x), static_cast<int32_t>(y), true, trigger, byKey)) return;
    if (trigger != kTriggerKey || !GameMap->ChipSet) return;
    if (!(GameMap->ChipSet->UpperFlags(GameMap->UpperTileAt(x, y)) & kCounterBit)) return;
  }
}

// ---- Camera pan ----

void TQelgParty::Pan(int32_t direction, int32_t tiles, int32_t speed) {
  int64_t distance = int64_t{tiles} * kTileUnits;
  switch (direction) {
    case 0: PanTargetY = ClampPan(PanTargetY + distance); break;
    case 1: PanTargetX = ClampPan(PanTargetX - distance); break;
    case 2: PanTargetY = ClampPan(PanTargetY - distance); break;
    case 3: PanTargetX = ClampPan(PanTargetX + distance); break;
    default: break;
  }
  PanSpeed = PanStep(speed);
}

void TQelgParty::ResetPan(int32_t speed) {
  PanTargetX = kPanCentreX;
  PanTargetY = kPanCentreY;
  PanSpeed = PanStep(speed);
}

int32_t TQelgParty::PanFrames() const {
  int64_t speed = std::max(PanSpeed, 1);
  int64_t fx = (std::llabs(int64_t{PanTargetX} - PanX) + speed - 1) / speed;
  int64_t fy = (std::llabs(int64_t{PanTargetY} - PanY) + speed - 1) / speed;
  return static_cast<int32_t>(std::min<int64_t>(std::max(fx, fy), INT32_MAX));
}

void TQelgParty::CentrePan() {
  PanX = PanTargetX = kPanCentreX;
  PanY = PanTargetY = kPanCentreY;
}

}  // namespace kelvast
