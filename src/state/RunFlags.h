// How the player was started: a normal game, a test play from the editor or a single test battle.
#pragma once

namespace kelvast {

struct TRunFlags {
  // One battle against the troop of the command line, then the program ends.
  bool BattleTestMode = false;
  // Started by the editor: the debug scene, the fast-forward key and file problem reports.
  bool TestPlayMode = false;
  bool NormalPlay = true;
  // Without it the title's picture and music are skipped.
  bool ShowTitle = true;
};

}  // namespace kelvast
