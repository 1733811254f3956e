// The demo game's pieces of music, each composed in code and looping on its last bar line.
#pragma once

#include "music/Midi.h"

namespace kelvast::demo {

TMidiSong ComposeTitle();     // a slow, stately theme for horn and strings
TMidiSong ComposeTown();      // a cheerful flute tune over guitar and bass
TMidiSong ComposeField();     // a marching adventure theme
TMidiSong ComposeDungeon();   // a dark, sparse piece in D minor
TMidiSong ComposeBattle();    // a fast, driving battle theme
TMidiSong ComposeVictory();   // a brass fanfare
TMidiSong ComposeInn();       // a short lullaby for a night's rest
TMidiSong ComposeBoat();      // a sea shanty in 6/8
TMidiSong ComposeGameOver();  // a sad piano and strings lament

}  // namespace kelvast::demo
