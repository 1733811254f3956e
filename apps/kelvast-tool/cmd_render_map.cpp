// The render-map subcommand: one map of a project as the field scene draws it, after some frames of the world.
#include <cstdio>
#include <memory>
#include <string>

#include "ToolCommand.h"
#include "ToolGame.h"
#include "data/DataBaseObj.h"
#include "data/Errors.h"
#include "data/FileLookup.h"
#include "data/LD_Map.h"
#include "data/LD_ChipSet.h"
#include "data/LD_MapTree.h"
#include "platform/Screenshot.h"
#include "game/Game.h"
#include "state/Random.h"
#include "world/LGD_Map.h"
#include "scenes/LS_Field.h"

namespace kelvast::tool {
namespace {

struct TRenderMapArgs {
  std::string Project;
  int32_t MapId = 0;
  std::string Output;
  int64_t Frames = 0;
  uint64_t Seed = 1;
};

// The map's tree entry and file must both exist: the set-up reads its settings from the tree.
void CheckMap(TToolGame& game, const std::string& project, int32_t mapId) {
  const std::string where = " in " + project;
  if (mapId <= 0) throw EKelvastError("Map ids start at 1: " + std::to_string(mapId));
  if (game.Tree().FindById(mapId) == nullptr) throw EKelvastError("Map " + std::to_string(mapId) + " is not in the map tree" + where);
  if (!FindFileIgnoringCase(game.Context().Project.Folder(), TQelMap::FileName(mapId)))
    throw EKelvastError("Map " + std::to_string(mapId) + " has no file " + TQelMap::FileName(mapId) + where);
}

void RenderMap(const TRenderMapArgs& args) {
  TToolGame game(args.Project, args.Seed);
  CheckMap(game, args.Project, args.MapId);

  // The party stands on the start position when it lies on this map, else in the map's middle.
  const auto& start = game.Tree().StartPosition;
  int32_t x = start.PartyX, y = start.PartyY;
  if (start.PartyMapId != args.MapId) {
    TQelMap map;
    try {
      map.LoadMap(game.Context().Project, args.MapId);
    } catch (const std::exception& e) {
      throw EKelvastError("Map " + std::to_string(args.MapId) + ": " + e.what());
    }
    x = map.Width / 2;
    y = map.Height / 2;
  }
  game.StartOnMap(args.MapId, x, y);

  // The chipset picture is loaded by the first draw; a missing one is named here, with its map.
  TQelFieldScene& field = game.Field();
  const TQelgMap& map = game.Context().Game().World.Map;
  try {
    field.ChipSetGraphic.SetChipSet(map.ChipSet);
  } catch (const std::exception& e) {
    throw EKelvastError("Map " + std::to_string(args.MapId) + ", chipset " + std::to_string(map.ChipSetId()) +
                        " (\"" + map.ChipSet->GraphicName + "\"): " + e.what());
  }
  for (int64_t frame = 0; frame < args.Frames; ++frame) game.StepWorld();
  field.Draw();
  WriteScreenshotPng(game.Board(), args.Output);
}

TToolCommandRegistration reg([](CLI::App& app) {
  auto args = std::make_shared<TRenderMapArgs>();
  auto* sub = app.add_subcommand("render-map", "Draw a map with its events and the party as the field scene does");
  sub->add_option("DIR", args->Project, "The project folder")->required();
  sub->add_option("MAPID", args->MapId, "The map's id")->required();
  sub->add_option("OUT", args->Output, "The PNG file to write (320 x 240)")->required();
  sub->add_option("--frames", args->Frames, "World steps to run before drawing (default 0)")->check(CLI::NonNegativeNumber);
  sub->add_option("--seed", args->Seed, "Seed of the game's random generator (default 1)");
  sub->callback([args] { RenderMap(*args); });
});

}  // namespace
}  // namespace kelvast::tool
