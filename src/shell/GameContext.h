// One running game and everything it is made of, built at one place in one order and freed in the reverse order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/Project.h"
#include "shell/CommandLine.h"
#include "state/GameServices.h"
#include "state/Random.h"
#include "state/RunFlags.h"

namespace kelvast {

class TGame;
class TGlimraDraw;
class TMultiInput;
class TQelDataBase;
class TQelMap;
class TQelMapTree;
class TQelSystemGraphic;
class TScenes;
class TSonell;
class TSystemFont;

// How a game is to be built.
struct TContextSettings {
  std::string Project;
  // No window and no sound device; frames run on a virtual clock.
  bool Headless = false;
  // The audio engine is started (a tool that only draws or converts leaves it silent).
  bool StartAudio = true;
  // The game fonts are opened (without them windows draw no text).
  bool LoadFont = true;
  TCommandLine CommandLine;
  // Unset: seeded from the clock.
  std::optional<uint64_t> Seed;
};

// Several contexts may live in one process; nothing of one reaches another.
class TGameContext {
 public:
  // The flags of the command line, the project, and the display, started, with
  // the game's title; the rest waits for Start, so an error there can still be
  // shown in the game's window.
  explicit TGameContext(const TContextSettings& settings);
  ~TGameContext();
  TGameContext(const TGameContext&) = delete;
  TGameContext& operator=(const TGameContext&) = delete;

  // The audio engine, the random streams, the input, the map tree and database
  // (read from the project), the map, the font and window skin, the game and its
  // scenes, in this order. Afterwards every layer's questions have an answer.
  void Start();
  bool Started() const { return scenes_ != nullptr; }

  // Parts, in the order they are made (and freed in reverse).
  TRunFlags Flags;
  const TProject Project;
  TRandom Random;
  TGlimraDraw& Display() const { return *display_; }
  TSonell& Audio() const { return *audio_; }
  TMultiInput& Input() const { return *input_; }
  TQelMapTree& MapTree() const { return *mapTree_; }
  TQelMap& MapData() const { return *mapData_; }
  TQelDataBase& DataBase() const { return *dataBase_; }
  TQelSystemGraphic& SystemGraphic() const { return *systemGraphic_; }
  TGame& Game() const { return *game_; }
  TScenes& Scenes() const { return *scenes_; }

 private:
  const TContextSettings settings_;
  std::unique_ptr<TGlimraDraw> display_;
  std::unique_ptr<TSonell> audio_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TQelMapTree> mapTree_;
  std::unique_ptr<TQelMap> mapData_;
  std::unique_ptr<TQelDataBase> dataBase_;
  std::unique_ptr<TSystemFont> font_;
  std::unique_ptr<TQelSystemGraphic> systemGraphic_;
  std::unique_ptr<TGameServices> services_;
  std::unique_ptr<TGame> game_;
  std::unique_ptr<TScenes> scenes_;
};

}  // namespace kelvast
