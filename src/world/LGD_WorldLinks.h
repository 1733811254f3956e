// What the world on the map asks of the party, the interpreter, the screen and the renderers, as hooks the program connects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kelvast {

class TQelgCharacter;
class TQelgEventItem;

// Each hook is connected by the unit that owns the answer (the party's
// inventory, the map interpreter, the screen, the sprite renderer). A hook that
// is not connected answers as a game without that unit would: no items, no
// members, no running script, no window, nothing drawn.
struct TWorldLinks {
  // The party (inventory and members): page conditions, sprites, steps.
  std::function<bool(int32_t itemId)> HasItem;
  std::function<bool(int32_t actorId)> IsMember;
  // The timer's remaining seconds; unconnected it reads as a very large value,
  // so a timer condition never holds without a timer.
  std::function<int32_t()> TimerSeconds;
  // The first member's character sheet: name, index and transparency 0..7; false with an empty party.
  std::function<bool(std::string& name, int32_t& index, int32_t& transparency)> LeaderSprite;
  // Per-step effects on the party (step counters, conditions) after each step the hero takes.
  std::function<void()> PartyStepped;
  // Terrain damage (positive) or healing (negative) on the party after a step.
  std::function<void(int32_t damage)> TerrainDamage;

  // The map interpreter and the message window.
  std::function<bool()> InterpreterRunning;
  std::function<bool()> MessageShowing;
  // A common event is ready to autostart (it takes the next frame).
  std::function<bool()> CommonEventReady;
  // Runs one step of an event's parallel process (the event owns its scripter).
  std::function<void(TQelgEventItem& event)> RunParallel;
  // Drops the frames of an event's parallel process (on a page change).
  std::function<void(TQelgEventItem& event)> ResetParallel;

  // The screen: its shake offset (pixels) and a flash of the whole screen.
  std::function<int32_t()> ShakeX;
  std::function<int32_t()> ShakeY;
  std::function<void(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames)> FlashScreen;
  // The map scrolled by a delta (1/16 pixel): the panorama, pictures and weather follow.
  std::function<void(int32_t dx, int32_t dy)> MapScrolled;
  // The scroll was set outright (a move on the same map): the panorama takes it.
  std::function<void()> ScrollSet;
  // A new map was set up: the panorama restarts at the scroll, map animations stop.
  std::function<void()> MapSetUp;

  // A random encounter: troop id and background name; the field scene calls the battle.
  std::function<void(int32_t troopId, const std::string& backdrop)> StartBattle;

  // The sprite renderer: one character with the bottom centre of its sprite at
  // (x, y), shake and jump included (a tile character's tile spans x - 8 .. x + 7,
  // y - 16 .. y - 1). A vehicle in flight (TQelgShip::InFlight) takes the tone but no flash.
  std::function<void(const TQelgCharacter& character, int32_t x, int32_t y)> DrawCharacter;
  // The airship's shadow at a screen position with a strength 0..256.
  std::function<void(int32_t x, int32_t y, int32_t strength)> DrawShadow;
  // The map's character-sheet cache: load a sheet ahead of use.
  std::function<void(const std::string& name)> LoadCharSet;
};

extern TWorldLinks WorldLinks;

// Small readers of the hooks with their unconnected answers.
inline bool InterpreterIsRunning() { return WorldLinks.InterpreterRunning && WorldLinks.InterpreterRunning(); }
inline bool MessageIsShowing() { return WorldLinks.MessageShowing && WorldLinks.MessageShowing(); }
inline int32_t ScreenShakeX() { return WorldLinks.ShakeX ? WorldLinks.ShakeX() : 0; }
inline int32_t ScreenShakeY() { return WorldLinks.ShakeY ? WorldLinks.ShakeY() : 0; }

}  // namespace kelvast
