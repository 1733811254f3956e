// The game state's objects, their save chunks and the menu's teleport and escape rules.
#include "state/GameState.h"

#include "data/Errors.h"

namespace kelvast {

// Services is declared first, so it is already built when System receives it. Actors and Party
// receive this object itself.
TGameState::TGameState(const TGameServices& services)
    : Services(services), System(Services), Actors(*this), Party(*this) {}

const TMapQueries& TGameState::Map() const {
  // Any use of Map() before Connect fails this assertion.
  if (map_ == nullptr) AssertionFailure("GameState");
  return *map_;
}

bool TGameState::MenuTeleportUsable() const {
  // Both rules go through Map(), so both need Connect to have been called.
  return System.TeleportAllowed && Map().HasTeleportDestination() && !Map().AboardAirship();
}

bool TGameState::MenuEscapeUsable() const {
  return System.EscapeAllowed && Map().HasEscapePoint() && !Map().AboardAirship();
}

// Actors needs a NewGame hook and a Complete hook. Party uses only its own NewGame.
std::vector<TSaveChunk> TGameState::SaveChunks() {
  return {
      {.Id = 100, .Object = &Header},
      {.Id = 101, .Object = &System},
      {.Id = 108, .List = &Actors, .NewGame = [this] { Actors.Reset(); }, .Complete = [this] { Actors.Complete(); }},
      {.Id = 109, .Object = &Party, .NewGame = [this] { Party.NewGame(); }},
  };
}

}  // namespace kelvast
