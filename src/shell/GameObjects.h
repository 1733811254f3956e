// The data and game-state objects of a running game, made in the player's start-up order.
#pragma once

#include <memory>

namespace kelvast {

class TGlimraDraw;
class TMultiInput;
class TQelMapTree;
class TQelMap;
class TQelSystemGraphic;
class TSystemWindowSounds;
class TQelgSaveData;
class TQelMessagePool;
class TQelMessageWindow;

struct TGameObjects {
  TGameObjects();
  ~TGameObjects();
  TGameObjects(const TGameObjects&) = delete;
  TGameObjects& operator=(const TGameObjects&) = delete;

  // After the display and the input: the map tree and the map (the project's map tree and
  // database are read here), the system graphic with the game font, the window sounds and
  // the window environment, the game state (reset), the message pool and the message window.
  // The shared globals point at each as it is made; owners free them in their own order.
  void Create(TGlimraDraw& display, TMultiInput& input);

  std::unique_ptr<TQelMapTree> Tree;
  std::unique_ptr<TQelMap> Map;
  std::unique_ptr<TQelSystemGraphic> Graphic;
  std::unique_ptr<TSystemWindowSounds> Sounds;
  std::unique_ptr<TQelgSaveData> State;
  std::unique_ptr<TQelMessagePool> Pool;
  std::unique_ptr<TQelMessageWindow> Window;
};

}  // namespace kelvast
