// kelvast-tool render-map end to end: a generated game whose colours tell the map, the events, the party and a
// star tile apart; the demo game's maps; the errors of a bad folder, a missing map and a missing chipset.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "../graphics/ImageBuilders.h"
#include "Scenario.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GlimraBitmap.h"

namespace kelvast::scenario {
namespace {

namespace fs = std::filesystem;

// The palette of every generated picture: each thing on the map has its own pure colour.
enum : uint8_t { kBlack, kBlue, kGreen, kRed, kMagenta };
struct TRgb {
  int Red, Green, Blue;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
constexpr std::array<TRgb, 5> kColors{{{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 0, 255}}};

std::vector<uint8_t> Palette() {
  std::vector<uint8_t> palette(768, 0);
  for (size_t i = 0; i < kColors.size(); ++i) {
    palette[i * 3] = static_cast<uint8_t>(kColors[i].Red);
    palette[i * 3 + 1] = static_cast<uint8_t>(kColors[i].Green);
    palette[i * 3 + 2] = static_cast<uint8_t>(kColors[i].Blue);
  }
  return palette;
}

void WritePng(const fs::path& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
  const auto png = test::MakeIndexedPng(width, height, pixels, Palette());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// A green chipset whose upper tiles are see-through except upper tile 1, a red star tile.
void WriteChipSet(TScenario& game) {
  std::vector<uint8_t> pixels(480 * 256, kGreen);
  for (int32_t t = 0; t < 144; ++t) {
    const TPoint origin = TQelChipSetGraphic::UpperTileOrigin(t);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x)
        pixels[static_cast<size_t>((origin.Y + y) * 480 + origin.X + x)] = t == 1 ? kRed : kBlack;
  }
  WritePng(game.Path("Fields.png"), 480, 256, pixels);
  game.AddMedia(game.Path("Fields.png"), "ChipSet");
}

// Character sheets of one solid colour: "Walker" blue for the events, "Hero" magenta for the party.
void WriteCharSets(TScenario& game) {
  for (auto [name, color] : {std::pair{"Walker", kBlue}, std::pair{"Hero", kMagenta}}) {
    const fs::path path = game.Path(std::string(name) + ".png");
    WritePng(path, 288, 256, std::vector<uint8_t>(288 * 256, color));
    game.AddMedia(path, "CharSet");
  }
}

json Event(int id, int x, int y, int moveType) {
  json page = {{"Id", 1}, {"SpriteName", "Walker"}, {"Layer", 1}};
  if (moveType != 0) page.update({{"MoveType", moveType}, {"MoveFrequency", 7}, {"MoveSpeed", 5}});
  return {{"Id", id}, {"Name", "Event " + std::to_string(id)}, {"X", x}, {"Y", y}, {"Pages", json::array({page})}};
}

// Map 1: the party starts at (4, 4); a still event at (15, 3), a random walker at (10, 10), and an event at
// (2, 12) under the star tile. Map 2: plain. Map 3 uses chipset 2, whose picture is missing; map 4 names
// chipset 9, which does not exist; map 5 is in the tree without a file; map 6's file is not a map.
TScenario RenderGame() {
  TScenario game("render-map");
  std::vector<int> upperPassage(144, 15);
  upperPassage[1] |= 16;  // the star tile
  json chipSets = json::array({{{"Id", 1}, {"Name", "Fields"}, {"GraphicName", "Fields"}, {"UpperPassability", upperPassage}},
                               {{"Id", 2}, {"Name", "Lost"}, {"GraphicName", "Nowhere"}}});
  json actors = json::array({{{"Id", 1}, {"Name", "Hero"}, {"InitialLevel", 1}, {"MaxLevel", 50}, {"CharsetName", "Hero"}}});
  game.WriteSource("Database.json", HeroDatabase({{"TQelPlayer", actors}, {"TQelChipSet", chipSets}}));
  game.WriteSource("MapTree.json", MapTreeStartingAt(6, 4, 4));
  json upper = Layer(20, 15, 10000);
  upper[12][2] = 10001;
  game.WriteSource("Map0001.json", PlainMap(json::array({Event(1, 15, 3, 0), Event(2, 10, 10, 1), Event(3, 2, 12, 0)}),
                                            {{"UpperLayer", upper}}));
  game.WriteSource("Map0002.json", PlainMap());
  game.WriteSource("Map0003.json", PlainMap(json::array(), {{"ChipSetId", 2}}));
  game.WriteSource("Map0004.json", PlainMap(json::array(), {{"ChipSetId", 9}}));
  game.WriteIni();
  WriteChipSet(game);
  WriteCharSets(game);
  EXPECT_EQ(game.Build(), 0);
  std::ofstream(game.Project() / "Map0006.qmu") << "not a map";
  return game;
}

struct TRender {
  int ExitCode = -1;
  std::string Output;
};

TRender RenderMap(const fs::path& project, int mapId, const fs::path& out, const std::string& extra = "") {
  TRender render;
  render.ExitCode = RunCommand(Quote(ToolPath()) + " render-map " + Quote(project.string()) + " " +
                                   std::to_string(mapId) + " " + Quote(out.string()) + " " + extra,
                               render.Output);
  return render;
}

// A screenshot as the tool wrote it.
class TPicture {
 public:
  explicit TPicture(const fs::path& path) { LoadImageFile(bitmap_, path.string()); }
  TRgb At(int32_t x, int32_t y) const {
    const uint8_t* row = bitmap_.ScanLine(y);
    return {row[3 * x + 2], row[3 * x + 1], row[3 * x]};  // blue, green, red order
  }
  // The colour at the middle of map cell (x, y) of a map that fills the screen unscrolled.
  TRgb Cell(int32_t x, int32_t y) const { return At(x * 16 + 8, y * 16 + 8); }
  int64_t Count(const TRgb& color) const {
    int64_t count = 0;
    for (int32_t y = 0; y < bitmap_.Height; ++y)
      for (int32_t x = 0; x < bitmap_.Width; ++x) count += At(x, y) == color;
    return count;
  }
  int64_t Differences(const TPicture& other) const {
    int64_t count = 0;
    for (int32_t y = 0; y < bitmap_.Height; ++y)
      for (int32_t x = 0; x < bitmap_.Width; ++x) count += !(At(x, y) == other.At(x, y));
    return count;
  }
  int32_t Width() const { return bitmap_.Width; }
  int32_t Height() const { return bitmap_.Height; }

 private:
  TGlimraBitmap bitmap_;
};

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RenderMapTool, DrawsTheMapItsEventsThePartyAndTheStarTileOverTheEventBelowIt) {
  TScenario game = RenderGame();
  const fs::path out = game.Path("map1.png");
  TRender render = RenderMap(game.Project(), 1, out);
  ASSERT_EQ(render.ExitCode, 0) << render.Output;
  TPicture picture(out);
  ASSERT_EQ(picture.Width(), 320);
  ASSERT_EQ(picture.Height(), 240);
  EXPECT_EQ(picture.Count(kColors[kBlack]), 0) << "the chipset covers the whole screen";
  EXPECT_EQ(picture.Cell(7, 6), kColors[kGreen]);
  EXPECT_EQ(picture.Cell(4, 4), kColors[kMagenta]) << "the party on the start position";
  EXPECT_EQ(picture.Cell(15, 3), kColors[kBlue]) << "the still event";
  EXPECT_EQ(picture.Cell(10, 10), kColors[kBlue]) << "the walker where it starts";
  EXPECT_EQ(picture.Cell(2, 12), kColors[kRed]) << "the star tile over the event below it";
  EXPECT_EQ(picture.Cell(2, 11), kColors[kBlue]) << "the event's head above the star tile";
  // Three whole sprites of 24 x 32 pixels less what the star tile hides; one of the party.
  EXPECT_EQ(picture.Count(kColors[kBlue]), 3 * 24 * 32 - 16 * 16);
  EXPECT_EQ(picture.Count(kColors[kMagenta]), 24 * 32);
}

TEST(RenderMapTool, FramesWalkTheRandomWalkerAndTheSameSeedGivesTheSamePicture) {
  TScenario game = RenderGame();
  const fs::path still = game.Path("still.png"), walked = game.Path("walked.png"), again = game.Path("again.png");
  ASSERT_EQ(RenderMap(game.Project(), 1, still).ExitCode, 0);
  TRender render = RenderMap(game.Project(), 1, walked, "--frames 240 --seed 7");
  ASSERT_EQ(render.ExitCode, 0) << render.Output;
  ASSERT_EQ(RenderMap(game.Project(), 1, again, "--frames 240 --seed 7").ExitCode, 0);
  TPicture before(still), after(walked);
  EXPECT_NE(after.Cell(10, 10), kColors[kBlue]) << "the walker left its cell";
  EXPECT_EQ(after.Cell(15, 3), kColors[kBlue]) << "the still event stays";
  EXPECT_EQ(after.Cell(4, 4), kColors[kMagenta]) << "the party is not moved without input";
  EXPECT_EQ(after.Count(kColors[kBlue]), before.Count(kColors[kBlue])) << "the walker is still drawn, once";
  EXPECT_EQ(FileBytes(walked), FileBytes(again));
}

TEST(RenderMapTool, APartyNotStartingOnTheMapStandsInItsMiddle) {
  TScenario game = RenderGame();
  const fs::path out = game.Path("map2.png");
  TRender render = RenderMap(game.Project(), 2, out);
  ASSERT_EQ(render.ExitCode, 0) << render.Output;
  TPicture picture(out);
  EXPECT_EQ(picture.Cell(10, 7), kColors[kMagenta]);
  EXPECT_EQ(picture.Count(kColors[kMagenta]), 24 * 32);
}

TEST(RenderMapTool, ABadFolderAMissingMapOrAMissingChipSetIsAClearError) {
  TScenario game = RenderGame();
  const fs::path out = game.Path("error.png");
  struct TCase {
    fs::path Project;
    int MapId;
    std::string Message;
  };
  const std::vector<TCase> cases = {
      {game.Path("nowhere"), 1, "Not a folder"},
      {game.Source(), 1, "Not a project folder (no Kelvast.qdb)"},
      {game.Project(), 0, "Map ids start at 1"},
      {game.Project(), 9, "Map 9 is not in the map tree"},
      {game.Project(), 6, "Map 6: "},
      {game.Project(), 5, "Map 5 has no file Map0005.qmu"},
      {game.Project(), 3, "Nowhere"},
      {game.Project(), 4, "Map 4: "},
  };
  for (const TCase& c : cases) {
    TRender render = RenderMap(c.Project, c.MapId, out);
    EXPECT_EQ(render.ExitCode, 1) << c.Message;
    EXPECT_NE(render.Output.find(c.Message), std::string::npos) << render.Output;
    EXPECT_FALSE(fs::exists(out)) << c.Message;
  }
}

TEST(RenderMapTool, AMapWithoutAChipSetPictureShowsItsPanorama) {
  // A chipset with no picture lets every cell through to the panorama: stripes of ten pixels, each its own colour.
  TScenario game("render-map-panorama");
  game.WriteSource("Database.json", HeroDatabase());
  game.WriteSource("MapTree.json", MapTreeStartingAt(1, 5, 7));
  game.WriteSource("Map0001.json", PlainMap(json::array(), {{"PanoramaEnabled", 1}, {"PanoramaName", "Sky"}}));
  game.WriteIni();
  std::vector<uint8_t> pixels(320 * 240);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 320 / 10 % kColors.size());
  WritePng(game.Path("Sky.png"), 320, 240, pixels);
  game.AddMedia(game.Path("Sky.png"), "Panorama");
  ASSERT_EQ(game.Build(), 0);
  const fs::path out = game.Path("sky.png");
  TRender render = RenderMap(game.Project(), 1, out);
  ASSERT_EQ(render.ExitCode, 0) << render.Output;
  TPicture picture(out);
  for (int32_t x = 0; x < 320; x += 10) EXPECT_EQ(picture.At(x + 5, 20), kColors[static_cast<size_t>(x / 10) % kColors.size()]) << x;
}

// The demo game, when it is built.
const fs::path kDemo = fs::path(KELVAST_BINARY_DIR) / "demo" / "project";

// A copy of the demo game whose map `mapId` keeps only the events `keep` lets through.
template <class Keep>
fs::path DemoWithEvents(TScenario& game, int mapId, Keep keep) {
  const fs::path copy = game.Path("demo-copy");
  fs::remove_all(copy);
  fs::copy(kDemo, copy, fs::copy_options::recursive);
  char name[16];
  std::snprintf(name, sizeof name, "Map%04d.qmu", mapId);
  std::string output;
  const fs::path mapJson = game.Path("map.json");
  EXPECT_EQ(RunCommand(Quote(ToolPath()) + " dump " + Quote((copy / name).string()) + " > " + Quote(mapJson.string()), output), 0);
  json document = json::parse(FileBytes(mapJson));
  json events = json::array();
  for (const json& event : document["TQelMap"]["Events"])
    if (keep(event)) events.push_back(event);
  document["TQelMap"]["Events"] = events;
  std::ofstream(mapJson) << document.dump();
  EXPECT_EQ(RunCommand(Quote(ToolPath()) + " build " + Quote(mapJson.string()) + " " + Quote((copy / name).string()), output), 0)
      << output;
  return copy;
}

TEST(RenderMapTool, TheDemoTownShowsItsPeopleAndTheElderHouseShowsMarthaWalking) {
  if (!fs::exists(kDemo / "Map0002.qmu")) GTEST_SKIP() << "the demo game is not built (target kelvast_demo)";
  TScenario game("render-map-demo");
  const fs::path town = game.Path("town.png"), empty = game.Path("town-empty.png");
  ASSERT_EQ(RenderMap(kDemo, 1, town).ExitCode, 0);
  TPicture picture(town);
  EXPECT_LT(picture.Count(kColors[kBlack]), 320 * 240 / 20) << "the town fills the screen";
  // Without its events the town shows no people: the difference is at least a sprite's worth of pixels.
  const fs::path bare = DemoWithEvents(game, 1, [](const json&) { return false; });
  ASSERT_EQ(RenderMap(bare, 1, empty).ExitCode, 0);
  EXPECT_GT(picture.Differences(TPicture(empty)), 24 * 32);

  // Martha walks at random in the elder's house: frames change the picture, and without her they do not.
  const fs::path first = game.Path("house0.png"), later = game.Path("house180.png");
  ASSERT_EQ(RenderMap(kDemo, 2, first).ExitCode, 0);
  ASSERT_EQ(RenderMap(kDemo, 2, later, "--frames 180").ExitCode, 0);
  EXPECT_GT(TPicture(first).Differences(TPicture(later)), 0);
  const fs::path quiet = DemoWithEvents(game, 2, [](const json& event) { return event.value("Name", "") != "Martha"; });
  ASSERT_EQ(RenderMap(quiet, 2, first).ExitCode, 0);
  ASSERT_EQ(RenderMap(quiet, 2, later, "--frames 180").ExitCode, 0);
  EXPECT_EQ(TPicture(first).Differences(TPicture(later)), 0);
}

}  // namespace
}  // namespace kelvast::scenario
