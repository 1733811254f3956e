// Storage of the shared long-lived objects and command-line flags.
#include "shell/Globals.h"

namespace kelvast {

// Every pointer starts null. Users such as the GameLinks hooks test them before reading.
TGlimraDraw* Display = nullptr;
TMultiInput* Input = nullptr;
TSonell* Sonell = nullptr;
TQelMapTree* MapTree = nullptr;
TQelMap* MapData = nullptr;
TQelgSystem* GameSystem = nullptr;
TQelSystemGraphic* SystemGraphic = nullptr;
TQelgPlayer* Actors = nullptr;
TQelgPartyInfo* PartyInfo = nullptr;
TQelgMap* GameMap = nullptr;
TQelgParty* PartyCharacter = nullptr;
TQelgShip* Boat = nullptr;
TQelgShip* Ship = nullptr;
TQelgShip* Airship = nullptr;
TQelgScreen* Screen = nullptr;
TQelgPicture* Pictures = nullptr;
TQelgPanorama* Panorama = nullptr;

// The defaults describe normal play with the title screen shown.
bool BattleTestMode = false;
bool TestPlayMode = false;
bool NormalPlay = true;
bool ShowTitle = true;

}  // namespace kelvast
