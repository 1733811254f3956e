// The demo game played headless from the title to the end of its quest with scripted input,
// checked on the state dump at the quest's milestones, and screenshots of the town checked
// for a picture that is neither black nor blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "DemoMedia.h"
#include "graphics/GlimraBitmap.h"
#include "scenario/Scenario.h"

namespace kelvast::demotest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The route from the title to the elder's quest, tick by tick (a tick is one frame of the 60 Hz clock; the
// party walks a tile in 8 ticks; a held span is FROM-TO). Presses in a conversation are
// spaced so each lands after its page has finished typing: a press while text is still
// typing is ignored, which would shift every later answer. The town's walkers only pace up
// and down off this path, so nothing stands in the way; the run is seeded all the same.
constexpr const char* kToTheElder = R"(# title: New Game
450 decision
# the opening scene: three messages under the old map and the dusk tint
720 decision
840 decision
960 decision
# to the elder in front of his house: up the lane, round the well, along the path, and up
# beside him, turning to face him
1230-1269 up
1270-1277 left
1278-1317 up
1318-1349 left
1350-1357 up
1358 left
# the elder asks; choose "I will go." (the first choice) and take the 50 gold
1366 decision
1486 decision
1606 decision
)";

// From the elder on to the end of the quest.
constexpr const char* kQuest = R"(# back round the well and down the lane to the south exit (zoom out, fade in)
1726-1757 right
1758-1805 down
1806-1813 right
1814-1901 down
# the fields: down to the road, east over the bridge to the end of the pier
2022-2037 down
2038-2157 right
2158 right
# board the boat that waits beside the pier
2166 decision
# sail north-east to the island and land on its south beach, east of the rock
2226-2233 up
2234-2273 right
2274 up
2282 decision
# up the island past the tree to the cliff and into the cave mouth (mosaic)
2342-2357 up
2358-2365 left
2366-2405 up
# the Crystal Cave: north up the passage, east along the hall, open the chest from above;
# the cave shakes and the message after it needs a third press
2556-2627 up
2628-2683 right
2684 down
2692 decision
2812 decision
2992 decision
# back down the passage to the cave exit (mosaic)
3112-3167 left
3168-3255 down
# round the tree to the beach; board the boat where it was left
3406-3437 down
3438-3445 right
3446-3461 down
3462 down
3470 decision
# sail back west to the pier and step off
3530-3569 left
3570-3577 down
3578 left
3586 decision
# west along the road over the bridge and north into Greenvale
3646-3765 left
3766-3805 up
# up the lane, round the well, to the elder's side again
3926-4005 up
4006-4013 left
4014-4053 up
4054-4085 left
4086-4093 up
4094 left
# the crystal goes back: a picture, a flash and a tint; then the reward of 200 gold
4102 decision
4342 decision
4742 decision
4982 decision
)";

// From the elder into the inn instead: the shop and the inn, run by choices and gold checks.
constexpr const char* kShopAndInn = R"(# east along the path to the inn and in at its door
1726-1733 down
1734-1845 right
1846-1861 up
# to the shop counter: ask, take the second choice (an apple for 5 gold), read the thanks
2012-2027 up
2028-2059 right
2060 up
2068 decision
2188 down
2208 decision
2328 decision
# along the counter to the innkeeper: stay the night for 10 gold (the screen fades out and
# in again), read the morning greeting
2448-2511 left
2512 up
2520 decision
2640 decision
2960 decision
)";

// Milestones of the route: the tick a run stops at (a few ticks before the next leg's first
// key, so the party stands still), and what the dump must show then.
constexpr int kOpeningDone = 1224;   // standing at the start, the opening seen
constexpr int kQuestAccepted = 1720; // in front of the elder, the quest taken
constexpr int kOnTheBoat = 2220;     // aboard the boat at the pier
constexpr int kCrystalFound = 3106;  // above the opened chest in the cave
constexpr int kBackInTown = 4100;    // facing the elder, before the last talk
constexpr int kQuestDone = 5080;     // after the reward

class DemoPlayThrough : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    work_ = fs::path(::testing::TempDir()) / ("demo_play_through_" + std::to_string(::getpid()));
    fs::create_directories(work_);
    std::ofstream(work_ / "route.txt") << kToTheElder << kQuest;
    std::ofstream(work_ / "inn.txt") << kToTheElder << kShopAndInn;
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  // Plays the route up to the end of tick `frames` and returns the state dump then.
  static json PlayUntil(int frames, const std::string& extra = "", const std::string& route = "route.txt") {
    const fs::path state = work_ / ("state" + std::to_string(frames) + ".json");
    std::string output;
    std::string command = scenario::Quote(scenario::PlayerPath()) + " --project " +
                          scenario::Quote(ProjectDir().string()) + " --headless --seed 1 --frames " +
                          std::to_string(frames) + " --input " + scenario::Quote((work_ / route).string()) +
                          " --dump-state " + scenario::Quote(state.string()) + " " + extra;
    int status = scenario::RunCommand(command, output);
    EXPECT_EQ(status, 0) << output;
    std::ifstream in(state);
    if (!in) {
      ADD_FAILURE() << "no state dump after " << frames << " ticks: " << output;
      return json::object();
    }
    return json::parse(in);
  }

  static fs::path work_;
};
fs::path DemoPlayThrough::work_;

bool Switch(const json& state, int id) {
  const json& switches = state["TQelgSystem"].value("Switches", json::array());
  return id >= 1 && static_cast<int>(switches.size()) >= id && switches[static_cast<size_t>(id - 1)].get<int>() != 0;
}

std::vector<int> SwitchesOn(const json& state) {
  std::vector<int> on;
  for (int id = 1; id <= 8; ++id)
    if (Switch(state, id)) on.push_back(id);
  return on;
}

int Gold(const json& state) { return state["TQelgPartyInfo"].value("Gold", 0); }

// How many of an item the party holds (0 when the dump lists none).
int ItemCount(const json& state, int itemId) {
  const json& info = state["TQelgPartyInfo"];
  const json ids = info.value("ItemIds", json::array()), counts = info.value("ItemCounts", json::array());
  for (size_t i = 0; i < ids.size() && i < counts.size(); ++i)
    if (ids[i].get<int>() == itemId) return counts[i].get<int>();
  return 0;
}

struct TPlace {
  int Map, X, Y;
  bool operator==(const TPlace&) const = default;
};
std::ostream& operator<<(std::ostream& out, const TPlace& p) {
  return out << "map " << p.Map << " (" << p.X << ", " << p.Y << ")";
}
TPlace PartyPlace(const json& state) {
  const json& party = state["TQelgParty"];
  return {party.value("MapId", 0), party.value("X", 0), party.value("Y", 0)};
}
int Vehicle(const json& state) { return state["TQelgParty"].value("VehicleKind", 0); }

// Switches: 1 quest accepted, 2 crystal found, 3 quest done, 4 opening seen, 7 cave chest
// opened. Variable 1 is the quest's stage. Item 3 is the Moon Crystal.
TEST_F(DemoPlayThrough, TheQuestRunsFromTheTitleToItsEnd) {
  struct TMilestone {
    int Tick;
    const char* What;
    std::vector<int> Switches;
    int Stage, Gold, Crystals, Vehicle;
    TPlace Place;
  };
  const TMilestone milestones[] = {
      {kOpeningDone, "the opening has played", {4}, 0, 0, 0, 0, {1, 15, 17}},
      {kQuestAccepted, "the elder gave the quest", {1, 4}, 1, 50, 0, 0, {1, 10, 6}},
      {kOnTheBoat, "the party sits in the boat", {1, 4}, 1, 50, 0, 1, {4, 28, 16}},
      {kCrystalFound, "the crystal is out of its chest", {1, 2, 4, 7}, 2, 50, 1, 0, {5, 18, 7}},
      {kBackInTown, "home again with the crystal", {1, 2, 4, 7}, 2, 50, 1, 0, {1, 10, 6}},
      {kQuestDone, "the crystal is back in the well", {1, 2, 3, 4, 7}, 3, 250, 0, 0, {1, 10, 6}},
  };
  for (const auto& milestone : milestones) {
    SCOPED_TRACE(std::string(milestone.What) + " at tick " + std::to_string(milestone.Tick));
    json state = PlayUntil(milestone.Tick);
    ASSERT_TRUE(state.contains("TQelgSystem"));
    EXPECT_EQ(state["Scene"], 0);
    EXPECT_EQ(SwitchesOn(state), milestone.Switches);
    EXPECT_EQ(scenario::StateVariable(state, 1), milestone.Stage);
    EXPECT_EQ(Gold(state), milestone.Gold);
    EXPECT_EQ(ItemCount(state, 3), milestone.Crystals);
    EXPECT_EQ(Vehicle(state), milestone.Vehicle);
    EXPECT_EQ(PartyPlace(state), milestone.Place);
    // Nothing is left running: no script waits and the party is still alone.
    EXPECT_EQ(state["TQelgPartyInfo"]["Members"], json::array({1}));
  }
}

TEST_F(DemoPlayThrough, TheShopSellsAnAppleAndTheInnARoom) {
  json state = PlayUntil(3080, "", "inn.txt");
  ASSERT_TRUE(state.contains("TQelgSystem"));
  EXPECT_EQ(PartyPlace(state), (TPlace{3, 3, 6})) << "in front of the innkeeper's counter";
  EXPECT_EQ(Gold(state), 50 - 5 - 10);
  EXPECT_EQ(ItemCount(state, 9), 1) << "the apple";
  EXPECT_EQ(SwitchesOn(state), (std::vector<int>{1, 4}));
  // The night is over: the script has ended and the screen is lit again.
  EXPECT_TRUE(state.value("TQelgScripter", json::object()).value("Frames", json::array()).empty());
  fs::path shot = work_ / "inn.png";
  PlayUntil(3080, "--screenshot 3080:" + scenario::Quote(shot.string()), "inn.txt");
  TGlimraBitmap picture;
  LoadImageFile(picture, shot.string());
  int64_t light = 0;
  for (int y = 0; y < picture.Height; ++y)
    for (size_t x = 0; x < picture.RowBytes(); ++x) light += picture.ScanLine(y)[x];
  EXPECT_GT(light / (int64_t{picture.Width} * picture.Height * 3), 40) << "the screen stayed dark after the night";
}

TEST_F(DemoPlayThrough, TheEndingScenesEffectsAreGoneAfterwards) {
  json state = PlayUntil(kQuestDone);
  // The pictures of both scenes are erased and the screen's tone is back to neutral.
  for (const json& picture : state.value("TQelgPicture", json::array())) EXPECT_EQ(picture.value("Name", ""), "");
  const json& screen = state["TQelgScreen"];
  for (const char* field : {"Red", "Green", "Blue", "Saturation", "TargetRed", "TargetGreen", "TargetBlue",
                            "TargetSaturation"})
    EXPECT_DOUBLE_EQ(screen.value(field, 100.0), 100.0) << field;
  EXPECT_TRUE(state.value("TQelgScripter", json::object()).value("Frames", json::array()).empty());
}

// A screenshot of the town that shows a picture: bright enough, many colours, and no
// quarter of it a single flat colour (a frame that is black, blank or half missing fails).
void ExpectTownPicture(const fs::path& path) {
  TGlimraBitmap shot;
  LoadImageFile(shot, path.string());
  ASSERT_EQ(shot.Width, 320);
  ASSERT_EQ(shot.Height, 240);
  ASSERT_EQ(shot.PixelFormat, TGlimraPixelFormat::Bgr24);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = shot.ScanLine(y) + 3 * x;
    return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  };
  std::set<uint32_t> colours;
  int64_t light = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      uint32_t c = pixel(x, y);
      colours.insert(c);
      light += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
    }
  EXPECT_GE(colours.size(), 40u) << path;
  EXPECT_GT(light / (320 * 240 * 3), 50) << path << ": too dark";
  for (int qy = 0; qy < 2; ++qy)
    for (int qx = 0; qx < 2; ++qx) {
      std::set<uint32_t> quarter;
      for (int y = qy * 120; y < qy * 120 + 120; ++y)
        for (int x = qx * 160; x < qx * 160 + 160; ++x) quarter.insert(pixel(x, y));
      EXPECT_GE(quarter.size(), 12u) << path << ": quarter " << qx << ", " << qy << " is flat";
    }
}

TEST_F(DemoPlayThrough, TownScreenshotsShowThePicture) {
  // At the start after the opening, and on the way back to the elder.
  for (int tick : {kOpeningDone, kBackInTown - 100}) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    fs::path shot = work_ / ("town" + std::to_string(tick) + ".png");
    json state = PlayUntil(tick, "--screenshot " + std::to_string(tick) + ":" + scenario::Quote(shot.string()));
    ASSERT_EQ(PartyPlace(state).Map, 1) << "the screenshot is not of the town";
    ASSERT_TRUE(fs::exists(shot));
    ExpectTownPicture(shot);
  }
}

}  // namespace
}  // namespace kelvast::demotest
