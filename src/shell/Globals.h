// The long-lived objects of a running game, created once by the program and shared by every unit.
#pragma once

namespace kelvast {

class TGlimraDraw;
class TMultiInput;
class TSonell;
class TQelMapTree;
class TQelMap;
class TQelgSystem;
class TQelSystemGraphic;
class TQelgPlayer;
class TQelgPartyInfo;
class TQelgMap;
class TQelgParty;
class TQelgShip;
class TQelgScreen;
class TQelgPicture;
class TQelgPanorama;

// The database is DataBase() (data/DataBaseObj.h).
// Set by the program at start-up (and by test fixtures); null where a run has none.
extern TGlimraDraw* Display;
extern TMultiInput* Input;
extern TSonell* Sonell;
extern TQelMapTree* MapTree;
extern TQelMap* MapData;
extern TQelgSystem* GameSystem;
extern TQelSystemGraphic* SystemGraphic;
// The actors' states and the party, owned by the save data.
extern TQelgPlayer* Actors;
extern TQelgPartyInfo* PartyInfo;
// The world on the map (world/LGD_Map.h, LGD_Party.h, LGD_Ship.h).
extern TQelgMap* GameMap;
extern TQelgParty* PartyCharacter;
extern TQelgShip* Boat;
extern TQelgShip* Ship;
extern TQelgShip* Airship;
// What lies over and under the map (world/LGD_Screen.h, LGD_Picture.h, LGD_Panorama.h).
extern TQelgScreen* Screen;
extern TQelgPicture* Pictures;
extern TQelgPanorama* Panorama;

// Process-wide flags of the command line.
extern bool BattleTestMode;
extern bool TestPlayMode;
extern bool NormalPlay;
extern bool ShowTitle;

}  // namespace kelvast
