// The parts below the game state that a running game's objects use: the project and its data, the platform, the random streams and the run's flags.
#pragma once

#include "state/Random.h"
#include "state/RunFlags.h"

namespace kelvast {

class TGlimraDraw;
class TMultiInput;
class TProject;
class TQelDataBase;
class TQelMap;
class TQelMapTree;
class TQelSystemGraphic;
class TSonell;

// References to objects the game context owns and builds before the game; each
// lives as long as the game. The database and the map tree are read-only once
// loaded; MapData is the map file the world loads as the party moves.
struct TGameServices {
  const TProject& Project;
  const TQelDataBase& DataBase;
  const TQelMapTree& MapTree;
  TQelMap& MapData;
  TGlimraDraw& Display;
  TMultiInput& Input;
  TSonell& Audio;
  TQelSystemGraphic& SystemGraphic;
  TRandom& Random;
  const TRunFlags& Flags;
};

}  // namespace kelvast
