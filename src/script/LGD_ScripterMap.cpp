// The interpreter commands of teleports, vehicles, event positions, moves and map settings.
#include <algorithm>
#include <vector>

#include "data/Errors.h"
#include "script/LGD_ScripterCommands.h"
#include "shell/Globals.h"
#include "shell/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace kelvast {

namespace {

constexpr int32_t kPartyCode = 10001;
constexpr int32_t kBoatCode = 10002;
constexpr int32_t kAirshipCode = 10004;

// A parameter, or the variable it names when `fromVariables`.
int32_t Coordinate(const TScriptCommand& command, bool fromVariables, int64_t index) {
  int32_t value = command.Param(index);
  return fromVariables ? VariableValue(value) : value;
}

bool FlagParam(const TScriptCommand& command, int64_t index) { return (command.Param(index) & 0xFF) != 0; }

// ---- Teleports ----

// Parallel scripts leave the teleport to the field scene's end of frame; the
// others carry it out at once, and their frames outlive the map they came from
// without acting on the new map's events.
void TeleportTo(TScriptCommand& command, int32_t mapId, int32_t x, int32_t y) {
  TScripterHost& host = Host();
  host.RequestTeleport(mapId, x, y);
  if (dynamic_cast<TQelgRegularScripter*>(&command.Scripter)) return;
  int32_t oldMap = host.CharacterFor(kPartyCode, 0).MapId;
  host.ProcessTeleport();
  if (mapId != oldMap) command.Scripter.DetachFromEvents();
}

void Teleport(TScriptCommand& command) { TeleportTo(command, command.Param(0), command.Param(1), command.Param(2)); }

void TeleportToMemorized(TScriptCommand& command) {
  TeleportTo(command, VariableValue(command.Param(0)), VariableValue(command.Param(1)),
             VariableValue(command.Param(2)));
}

void MemorizeLocation(TScriptCommand& command) {
  TScriptCharacter party = Host().CharacterFor(kPartyCode, 0);
  if (!GameSystem) return;
  GameSystem->SetVariable(command.Param(0), party.MapId);
  GameSystem->SetVariable(command.Param(1), party.X);
  GameSystem->SetVariable(command.Param(2), party.Y);
}

// ---- Vehicles ----

void ChangeVehicleGraphic(TScriptCommand& command) {
  int32_t vehicle = command.Param(0);
  if (vehicle < 0 || vehicle > 2) return;
  Host().SetVehicleGraphic(vehicle + 1, command.Line.Text, command.Param(1));
}

void BoardOrLeaveVehicle(TScriptCommand&) { Host().BoardOrLeave(); }

void SetVehicleLocation(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t vehicle = command.Param(0);
  bool fromVariables = command.Param(1) != 0;
  int32_t mapId = Coordinate(command, fromVariables, 2);
  int32_t x = Coordinate(command, fromVariables, 3);
  int32_t y = Coordinate(command, fromVariables, 4);
  if (vehicle < 0 || vehicle > 2) return;
  // The party riding the vehicle moves with it.
  if (host.VehicleKind() == vehicle + 1) {
    host.SetCharacterPosition(kPartyCode, 0, mapId, x, y);
    return;
  }
  host.SetCharacterPosition(kBoatCode + vehicle, 0, mapId, x, y);
}

// ---- Events ----

// Only map events may be named here, never the party character or a vehicle.
int32_t EventCode(int32_t code) {
  if (code >= kPartyCode && code <= kAirshipCode) throw ELookupError("Invalid Event!");
  return code;
}

void SetEventLocation(TScriptCommand& command) {
  int32_t code = EventCode(command.Param(0));
  bool fromVariables = command.Param(1) != 0;
  Host().SetCharacterPosition(code, command.Frame.EventId, 0, Coordinate(command, fromVariables, 2),
                              Coordinate(command, fromVariables, 3));
}

void SwapEventLocations(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t eventId = command.Frame.EventId;
  int32_t first = EventCode(command.Param(0));
  int32_t second = EventCode(command.Param(1));
  TScriptCharacter a = host.CharacterFor(first, eventId);
  TScriptCharacter b = host.CharacterFor(second, eventId);
  host.SetCharacterPosition(first, eventId, 0, b.X, b.Y);
  host.SetCharacterPosition(second, eventId, 0, a.X, a.Y);
}

void GetTerrainId(TScriptCommand& command) {
  bool fromVariables = command.Param(0) != 0;
  int32_t terrain = Host().TerrainIdAt(Coordinate(command, fromVariables, 1), Coordinate(command, fromVariables, 2));
  if (GameSystem) GameSystem->SetVariable(command.Param(3), terrain);
}

void GetEventId(TScriptCommand& command) {
  bool fromVariables = command.Param(0) != 0;
  int32_t eventId = Host().EventIdAt(Coordinate(command, fromVariables, 1), Coordinate(command, fromVariables, 2));
  if (GameSystem) GameSystem->SetVariable(command.Param(3), eventId);
}

// ---- Characters and moves ----

void HeroVisibility(TScriptCommand& command) { Host().SetPartyHidden(command.Param(0) == 0); }

void FlashCharacter(TScriptCommand& command) {
  // Tenths of a second in frames; wide, so a huge time cannot overflow.
  int32_t frames = static_cast<int32_t>(std::clamp<int64_t>(int64_t{command.Param(5)} * 6, INT32_MIN, INT32_MAX));
  Host().FlashCharacter(command.Param(0), command.Frame.EventId, command.Param(1), command.Param(2),
                        command.Param(3), command.Param(4), frames);
  if (FlagParam(command, 6)) command.Scripter.WaitFrames = std::max(1, frames);
}

void SetMoveRoute(TScriptCommand& command) {
  TScripterHost& host = Host();
  int32_t code = command.Param(0);
  // A vehicle the party rides moves as the party character.
  if (code >= kBoatCode && code <= kAirshipCode && host.VehicleKind() == code - kPartyCode) code = kPartyCode;
  const std::vector<int32_t>& params = command.Line.Params;
  std::vector<uint8_t> route;
  if (params.size() > 4) {
    route.reserve(params.size() - 4);
    for (size_t i = 4; i < params.size(); ++i) route.push_back(static_cast<uint8_t>(params[i] & 0xFF));
  }
  host.StartForcedRoute(code, command.Frame.EventId, route, command.Param(1), command.Param(2) != 0,
                        command.Param(3) != 0);
}

void WaitForAllMovement(TScriptCommand& command) { command.Scripter.WaitingMoves = 1; }

void HaltAllMovement(TScriptCommand&) { Host().HaltAllMovement(); }

// ---- The map ----

void ChangeChipSet(TScriptCommand& command) { Host().SetChipSet(command.Param(0)); }

void ChangePanorama(TScriptCommand& command) {
  TPanoramaSettings panorama;
  panorama.Name = command.Line.Text;
  panorama.LoopHorizontal = FlagParam(command, 0);
  panorama.LoopVertical = FlagParam(command, 1);
  panorama.ScrollHorizontal = FlagParam(command, 2);
  panorama.SpeedHorizontal = command.Param(3);
  panorama.ScrollVertical = FlagParam(command, 4);
  panorama.SpeedVertical = command.Param(5);
  Host().SetPanorama(panorama);
}

void ChangeEncounterSteps(TScriptCommand& command) { Host().SetEncounterSteps(command.Param(0)); }

void SubstituteTile(TScriptCommand& command) {
  Host().SubstituteTile(command.Param(0), command.Param(1), command.Param(2));
}

// ---- Teleport destinations and permissions ----

void TeleportDestinations(TScriptCommand& command) {
  if (!Teleports) return;
  if (command.Param(0) == 0) {
    Teleports->SetDestination(command.Param(1), command.Param(2), command.Param(3), FlagParam(command, 4),
                              command.Param(5));
  } else {
    Teleports->RemoveDestination(command.Param(1));
  }
}

void EscapeDestination(TScriptCommand& command) {
  if (!Teleports) return;
  Teleports->SetEscapePoint(command.Param(0), command.Param(1), command.Param(2), FlagParam(command, 3),
                            command.Param(4));
}

template <uint8_t TQelgSystem::*Permission>
void SetPermission(TScriptCommand& command) {
  if (GameSystem) GameSystem->*Permission = static_cast<uint8_t>(command.Param(0));
}

}  // namespace

std::span<const TCommandEntry> MapCommands() {
  static const TCommandEntry entries[] = {
      {10650, "change vehicle graphic", ChangeVehicleGraphic},
      {10810, "teleport", Teleport},
      {10820, "memorize location", MemorizeLocation},
      {10830, "teleport to memorized location", TeleportToMemorized},
      {10840, "board or leave vehicle", BoardOrLeaveVehicle},
      {10850, "set vehicle location", SetVehicleLocation},
      {10860, "set event location", SetEventLocation},
      {10870, "swap event locations", SwapEventLocations},
      {10910, "get terrain id", GetTerrainId},
      {10920, "get event id", GetEventId},
      {11310, "hero visibility", HeroVisibility},
      {11320, "flash character", FlashCharacter},
      {11330, "set move route", SetMoveRoute},
      {11340, "wait for all movement", WaitForAllMovement},
      {11350, "halt all movement", HaltAllMovement},
      {11710, "change chipset", ChangeChipSet},
      {11720, "change panorama", ChangePanorama},
      {11740, "change encounter steps", ChangeEncounterSteps},
      {11750, "substitute tile", SubstituteTile},
      {11810, "teleport destinations", TeleportDestinations},
      {11820, "teleport permission", SetPermission<&TQelgSystem::TeleportAllowed>},
      {11830, "escape destination", EscapeDestination},
      {11840, "escape permission", SetPermission<&TQelgSystem::EscapeAllowed>},
      {11930, "save permission", SetPermission<&TQelgSystem::SaveAllowed>},
      {11960, "main menu permission", SetPermission<&TQelgSystem::MenuAllowed>},
  };
  return entries;
}

}  // namespace kelvast
