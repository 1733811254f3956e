// Connects the world on the map and the message window to the party, the field scene and each other.
#pragma once

namespace kelvast {

// Points the hooks of the world (WorldLinks) and of the message window at the
// game-state objects and scenes the program created; unhooks them all.
void ConnectGameLinks();
void DisconnectGameLinks();

}  // namespace kelvast
