// The world on the map: the map state and everything that stands or moves on it, the screen effects, pictures, panorama and teleport list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/GameState.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_Teleport.h"

namespace kelvast {

class TQelgCharacter;
class TQelgEventItem;

// What the world asks of the interpreters and the message window they drive.
class TWorldScripts {
 public:
  // The map interpreter runs a script: events wait, the party stands.
  virtual bool InterpreterRunning() const = 0;
  virtual bool MessageShowing() const = 0;
  // A common event is ready to autostart (it takes the next frame).
  virtual bool CommonEventReady() const = 0;
  // One step of an event page's parallel process.
  virtual void RunParallel(const TQelgEventItem& event) = 0;
  // The event's page changed: its parallel process starts over.
  virtual void ResetParallel(const TQelgEventItem& event) = 0;

 protected:
  ~TWorldScripts() = default;
};

// What the world asks of the scene that shows it.
class TWorldView {
 public:
  // A random encounter: the battle is called.
  virtual void StartBattle(int32_t troopId, const std::string& backdrop) = 0;
  // After a step hurt the party: the game ends when every member is dead.
  virtual void CheckGameOver() = 0;
  // One character with the bottom centre of its sprite at (x, y), shake and jump
  // included (a tile character's tile spans x - 8 .. x + 7, y - 16 .. y - 1). A
  // vehicle in flight takes the tone but no flash.
  virtual void DrawCharacter(const TQelgCharacter& character, int32_t x, int32_t y) = 0;
  // The airship's shadow at a screen position with a strength 0..256.
  virtual void DrawShadow(int32_t x, int32_t y, int32_t strength) = 0;
  // A character sheet about to be used is loaded ahead (a missing one fails here).
  virtual void LoadCharSet(const std::string& name) = 0;

 protected:
  ~TWorldView() = default;
};

class TWorld final : public TMapQueries {
  // Declared before the objects below: the vehicles ask for the view (to preload
  // their sheets) while they are built, so it must be null by then.
  TWorldScripts* scripts_ = nullptr;
  TWorldView* view_ = nullptr;

 public:
  explicit TWorld(TGameState& state);
  TWorld(const TWorld&) = delete;
  TWorld& operator=(const TWorld&) = delete;

  TGameState& State;
  const TGameServices& Services;

  // In the order of their save chunks; the map comes after the characters it holds.
  TQelgScreen Screen;
  TQelgPicture Pictures;
  TQelgParty PartyCharacter;
  TQelgShip Boat;
  TQelgShip Ship;
  TQelgShip Airship;
  TQelgTeleport Teleports;
  TQelgMap Map;
  TQelgPanorama Panorama;

  // Connected once when the game is put together; using either before is a programming error.
  void Connect(TWorldScripts& scripts) { scripts_ = &scripts; }
  void Connect(TWorldView& view) { view_ = &view; }
  bool Connected() const { return scripts_ != nullptr && view_ != nullptr; }
  TWorldScripts& Scripts() const;
  TWorldView& View() const;
  // Loads a character sheet ahead of use. Before the game is put together there
  // is no sheet cache yet; everything is reset once it is.
  void PreloadCharSet(const std::string& name) const;

  // The vehicle of a kind 1..3, or none.
  TQelgShip* VehicleOfKind(int32_t kind);
  // 10001 the party character, 10002..10004 the vehicles, any other code the map
  // event with that id; none when there is no such character.
  TQelgCharacter* CharacterByCode(int32_t code);

  // The map scrolled by (dx, dy) in 1/16 pixel: weather, pictures and panorama follow.
  void MapScrolled(int32_t dx, int32_t dy);
  // The scroll was set outright (a move on the same map): the panorama takes it.
  void ScrollSet();
  // A new map was set up: the panorama restarts at the scroll, map animations stop.
  void MapSetUp();
  // The party moved to another map: flash stopped, pictures erased, map animation stopped.
  void ClearScreenForNewMap();

  // The menu's teleport or escape to an entry: off any vehicle, onto the entry's
  // map (an area's parent map), facing down, its switch on, pages chosen again.
  void TeleportTo(const TQelgTeleportItem& entry);

  // The party's walk: per-step effects of conditions, the flash, the game-over check.
  void PartyStepped();
  // Terrain damage (positive) or healing (negative) on every member after a step.
  void TerrainDamage(int32_t damage);

  bool HasTeleportDestination() const override;
  bool HasEscapePoint() const override;
  bool AboardAirship() const override;

  // Chunks 102 to 107 and 110 to 112 of the save file.
  std::vector<TSaveChunk> SaveChunks();
};

}  // namespace kelvast
