// The interpreter commands of teleports, vehicles, event positions, moves and map settings.
#include <algorithm>
#include <vector>

#include "data/Errors.h"
#include "data/CommandCodes.h"
#include "script/LGD_ScripterCommands.h"

namespace kelvast {

namespace {

// Codes 10001 to 10004 name the party character and the vehicles rather than map events.
// Subtracting kPartyCode gives a vehicle kind, so a boat is kind 1 and an airship is kind 3.
constexpr int32_t kPartyCode = 10001;
constexpr int32_t kBoatCode = 10002;
constexpr int32_t kAirshipCode = 10004;

// A parameter, or the variable it names when `fromVariables`.
int32_t Coordinate(const TScriptCommand& command, bool fromVariables, int64_t index) {
  // When fromVariables is set, the parameter is read as a variable number and the variable's value
  // is returned instead.
  int32_t value = command.Param(index);
  return fromVariables ? command.Variable(value) : value;
}

// Only the low byte counts, so a parameter of 256 reads as false and 257 as true.
bool FlagParam(const TScriptCommand& command, int64_t index) { return (command.Param(index) & 0xFF) != 0; }

// ---- Teleports ----

// Parallel scripts leave the teleport to the field scene's end of frame; the
// others carry it out at once, and their frames outlive the map they came from
// without acting on the new map's events.
void TeleportTo(TScriptCommand& command, int32_t mapId, int32_t x, int32_t y) {
  // The request is made for every scripter; whether it is also carried out now depends on the
  // scripter's type.
  command.Scripts().Scenes().RequestTeleport(mapId, x, y);
  // A TQelgRegularScripter returns here and leaves the request pending. Any other scripter
  // processes it immediately.
  if (dynamic_cast<TQelgRegularScripter*>(&command.Scripter)) return;
  // This is read before ProcessTeleport, because processing moves the party and the comparison
  // needs the map it left.
  int32_t oldMap = command.World().PartyCharacter.MapId;
  command.Scripts().Scenes().ProcessTeleport();
  // A teleport within the same map keeps the scripter attached to its events.
  if (mapId != oldMap) command.Scripter.DetachFromEvents();
}

void Teleport(TScriptCommand& command) { TeleportTo(command, command.Param(0), command.Param(1), command.Param(2)); }

void TeleportToMemorized(TScriptCommand& command) {
  // Parameters 0 to 2 are variable numbers, normally the three that MemorizeLocation filled with
  // map, x and y.
  TeleportTo(command, command.Variable(command.Param(0)), command.Variable(command.Param(1)),
             command.Variable(command.Param(2)));
}

void MemorizeLocation(TScriptCommand& command) {
  const TQelgParty& party = command.World().PartyCharacter;
  command.System().SetVariable(command.Param(0), party.MapId);
  command.System().SetVariable(command.Param(1), party.X);
  command.System().SetVariable(command.Param(2), party.Y);
}

// ---- Vehicles ----

void ChangeVehicleGraphic(TScriptCommand& command) {
  int32_t vehicle = command.Param(0);
  // Vehicle parameters 0 to 2 map to kinds 1 to 3. Any other value makes the command do nothing.
  if (vehicle < 0 || vehicle > 2) return;
  // The vehicle refreshes its sprite itself.
  command.World().VehicleOfKind(vehicle + 1)->SetVehicleGraphic(command.Line.Text, command.Param(1));
}

void BoardOrLeaveVehicle(TScriptCommand& command) { command.World().PartyCharacter.BoardOrLeave(); }

void SetVehicleLocation(TScriptCommand& command) {
  int32_t vehicle = command.Param(0);
  bool fromVariables = command.Param(1) != 0;
  int32_t mapId = Coordinate(command, fromVariables, 2);
  int32_t x = Coordinate(command, fromVariables, 3);
  int32_t y = Coordinate(command, fromVariables, 4);
  // The coordinates are read before this check, but an out-of-range vehicle still changes nothing.
  if (vehicle < 0 || vehicle > 2) return;
  // The party riding the vehicle moves with it.
  if (command.World().PartyCharacter.VehicleKind == vehicle + 1) {
    // The party's position is set instead of the vehicle's, and the return skips moving the
    // vehicle a second time.
    command.World().PartyCharacter.SetPosition(mapId, x, y);
    return;
  }
  command.World().VehicleOfKind(vehicle + 1)->SetPosition(mapId, x, y);
}

// ---- Events ----

// Only map events may be named here, never the party character or a vehicle.
int32_t EventCode(int32_t code) {
  // For example, code 10002 (the boat) throws ELookupError. Codes outside 10001 to 10004 are
  // returned unchanged.
  if (code >= kPartyCode && code <= kAirshipCode) throw ELookupError("Invalid Event!");
  return code;
}

void SetEventLocation(TScriptCommand& command) {
  int32_t code = EventCode(command.Param(0));
  bool fromVariables = command.Param(1) != 0;
  // CharacterByCode receives the running frame's event id, so codes resolved relative to the
  // caller find that event.
  command.Scripts().CharacterByCode(code, command.Frame.EventId)
      .SetPosition(0, Coordinate(command, fromVariables, 2), Coordinate(command, fromVariables, 3));
}

void SwapEventLocations(TScriptCommand& command) {
  int32_t eventId = command.Frame.EventId;
  int32_t first = EventCode(command.Param(0));
  int32_t second = EventCode(command.Param(1));
  TQelgCharacter& a = command.Scripts().CharacterByCode(first, eventId);
  TQelgCharacter& b = command.Scripts().CharacterByCode(second, eventId);
  // a's coordinates are copied before a moves. Without the copy, b would be set to the position a
  // had just taken, which is b's own. If both codes name the same character, it ends where it
  // started.
  const int32_t ax = a.X, ay = a.Y;
  a.SetPosition(0, b.X, b.Y);
  b.SetPosition(0, ax, ay);
}

void GetTerrainId(TScriptCommand& command) {
  bool fromVariables = command.Param(0) != 0;
  // The coordinates come from parameters 1 and 2, directly or through variables, and the result is
  // stored in the variable that parameter 3 names.
  int32_t terrain = command.World().Map.TerrainIdAt(Coordinate(command, fromVariables, 1), Coordinate(command, fromVariables, 2));
  command.System().SetVariable(command.Param(3), terrain);
}

void GetEventId(TScriptCommand& command) {
  bool fromVariables = command.Param(0) != 0;
  int32_t eventId = command.World().Map.EventIdAt(Coordinate(command, fromVariables, 1), Coordinate(command, fromVariables, 2));
  command.System().SetVariable(command.Param(3), eventId);
}

// ---- Characters and moves ----

void HeroVisibility(TScriptCommand& command) { command.World().PartyCharacter.SetHidden(command.Param(0) == 0); }

void FlashCharacter(TScriptCommand& command) {
  // Tenths of a second in frames; wide, so a huge time cannot overflow.
  int32_t frames = static_cast<int32_t>(std::clamp<int64_t>(int64_t{command.Param(5)} * 6, INT32_MIN, INT32_MAX));
  // The flash colour and strength come from parameters 1 to 4, and the duration is the frame count
  // computed above. For example, a time of 5 gives 30 frames.
  command.Scripts().CharacterByCode(command.Param(0), command.Frame.EventId)
      .SetFlash(command.Param(1), command.Param(2), command.Param(3), command.Param(4), frames);
  // When the wait flag is set, the scripter waits at least one frame, even for a time of 0 or a
  // negative time.
  if (FlagParam(command, 6)) command.Scripter.WaitFrames = std::max(1, frames);
}

void SetMoveRoute(TScriptCommand& command) {
  // For example, while the party rides the airship (kind 3), code 10004 gives 10004 - 10001 = 3,
  // so the route is given to the party character.
  int32_t code = command.Param(0);
  // A vehicle the party rides moves as the party character.
  if (code >= kBoatCode && code <= kAirshipCode && command.World().PartyCharacter.VehicleKind == code - kPartyCode) code = kPartyCode;
  const std::vector<int32_t>& params = command.Line.Params;
  std::vector<uint8_t> route;
  // Parameters from index 4 onward form the route, keeping only each one's low byte. With four or
  // fewer parameters, the route is empty.
  if (params.size() > 4) {
    route.reserve(params.size() - 4);
    for (size_t i = 4; i < params.size(); ++i) route.push_back(static_cast<uint8_t>(params[i] & 0xFF));
  }
  command.Scripts().CharacterByCode(code, command.Frame.EventId)
      .StartForcedRoute(route, command.Param(1), command.Param(2) != 0, command.Param(3) != 0);
}

// Only the flag is set here; the scripter's own loop decides when the wait ends.
void WaitForAllMovement(TScriptCommand& command) { command.Scripter.WaitingMoves = 1; }

void HaltAllMovement(TScriptCommand& command) {
  const TQelgMap& map = command.World().Map;
  // Empty slots return null and are skipped. Every other character on the map has its forced route
  // ended.
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    if (TQelgCharacter* character = map.CharacterAt(i)) character->EndForcedRoute();
  }
}

// ---- The map ----

void ChangeChipSet(TScriptCommand& command) { command.World().Map.SetChipSet(command.Param(0)); }

void ChangePanorama(TScriptCommand& command) {
  TQelgMap& map = command.World().Map;
  // Parameters 0 to 5 are read in order: two loop flags, then for each axis a scroll flag followed
  // by a speed.
  map.SetPanoramaLoop(FlagParam(command, 0), FlagParam(command, 1));
  map.SetPanoramaScroll(FlagParam(command, 2), command.Param(3), FlagParam(command, 4), command.Param(5));
  map.SetPanoramaName(command.Line.Text);
}

void ChangeEncounterSteps(TScriptCommand& command) { command.World().Map.SetEncounterSteps(command.Param(0)); }

void SubstituteTile(TScriptCommand& command) {
  command.World().Map.SubstituteTile(command.Param(0), command.Param(1), command.Param(2));
}

// ---- Teleport destinations and permissions ----

void TeleportDestinations(TScriptCommand& command) {
  // Parameter 0 equal to 0 adds or replaces a destination. Any other value removes the destination
  // that parameter 1 names.
  if (command.Param(0) == 0) {
    command.World().Teleports.SetDestination(command.Param(1), command.Param(2), command.Param(3), FlagParam(command, 4),
                              command.Param(5));
  } else {
    command.World().Teleports.RemoveDestination(command.Param(1));
  }
}

void EscapeDestination(TScriptCommand& command) {
  command.World().Teleports.SetEscapePoint(command.Param(0), command.Param(1), command.Param(2), FlagParam(command, 3),
                            command.Param(4));
}

// Each instantiation binds one TQelgSystem member. The parameter is truncated to its low byte, so
// 257 stores 1.
template <uint8_t TQelgSystem::*Permission>
void SetPermission(TScriptCommand& command) {
  command.System().*Permission = static_cast<uint8_t>(command.Param(0));
}

}  // namespace

std::span<const TCommandEntry> MapCommands() {
  // The table is static, so the returned span stays valid for the whole program.
  static const TCommandEntry entries[] = {
      {kCmdChangeVehicleGraphic, "change vehicle graphic", ChangeVehicleGraphic},
      {kCmdTeleport, "teleport", Teleport},
      {kCmdMemorizeLocation, "memorize location", MemorizeLocation},
      {kCmdTeleportToMemorizedLocation, "teleport to memorized location", TeleportToMemorized},
      {kCmdBoardOrLeaveVehicle, "board or leave vehicle", BoardOrLeaveVehicle},
      {kCmdSetVehicleLocation, "set vehicle location", SetVehicleLocation},
      {kCmdSetEventLocation, "set event location", SetEventLocation},
      {kCmdSwapEventLocations, "swap event locations", SwapEventLocations},
      {kCmdGetTerrainId, "get terrain id", GetTerrainId},
      {kCmdGetEventId, "get event id", GetEventId},
      {kCmdHeroVisibility, "hero visibility", HeroVisibility},
      {kCmdFlashCharacter, "flash character", FlashCharacter},
      {kCmdSetMoveRoute, "set move route", SetMoveRoute},
      {kCmdWaitForAllMovement, "wait for all movement", WaitForAllMovement},
      {kCmdHaltAllMovement, "halt all movement", HaltAllMovement},
      {kCmdChangeChipSet, "change chipset", ChangeChipSet},
      {kCmdChangePanorama, "change panorama", ChangePanorama},
      {kCmdChangeEncounterSteps, "change encounter steps", ChangeEncounterSteps},
      {kCmdSubstituteTile, "substitute tile", SubstituteTile},
      {kCmdTeleportDestinations, "teleport destinations", TeleportDestinations},
      {kCmdTeleportPermission, "teleport permission", SetPermission<&TQelgSystem::TeleportAllowed>},
      {kCmdEscapeDestination, "escape destination", EscapeDestination},
      {kCmdEscapePermission, "escape permission", SetPermission<&TQelgSystem::EscapeAllowed>},
      {kCmdSavePermission, "save permission", SetPermission<&TQelgSystem::SaveAllowed>},
      {kCmdMainMenuPermission, "main menu permission", SetPermission<&TQelgSystem::MenuAllowed>},
  };
  // The array converts to a span covering all of its entries.
  return entries;
}

}  // namespace kelvast
