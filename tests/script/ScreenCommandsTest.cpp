// Screen, picture, audio and system-setting commands: what each does to the screen, camera and pictures, the waits they leave, and the settings they change.
#include <functional>
#include <sstream>

#include "MediaFolder.h"
#include "ScriptFixture.h"
#include "data/Errors.h"
#include "data/LD_Animation.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

namespace kelvast::test {
namespace {

// One line of text of the values given.
template <typename... T>
std::string Note(const char* what, T... values) {
  // Writes the label, then a space and each value through the fold expression, so Note("shake", 3,
  // 5, 60) gives "shake 3 5 60" and a case can compare a whole state as one string.
  std::ostringstream line;
  line << what;
  ((line << ' ' << values), ...);
  return line.str();
}

// The pictures and the animation's sheet the commands load.
class TScreenProject {
 protected:
  TScreenProject() {
    media_.WriteBitmap("Picture", "Sun", 8, 8);
    media_.WriteBitmap("Picture", "Moon", 8, 8);
    // The 96 by 96 sheet is the graphic that animation 4 names in FillDataBase.
    media_.WriteBitmap("Battle", "Burst", 96, 96);
  }
  TMediaFolder media_;
};

// Event 7 runs the lines; animation 4 has nine frames.
class ScreenCommands : protected TScreenProject, public ScriptTest {
 protected:
  // TScreenProject comes first in the base list, so media_ and its bitmaps exist before ScriptTest
  // receives the folder.
  ScreenCommands() : ScriptTest(media_.Folder()) {}

  void FillDataBase(TQelDataBase& db) override {
    TQelAnimationItem& burst = db.Animations.Obtain(4);
    burst.GraphicName = "Burst";
    // Clearing first leaves just the frames 1 to 9 obtained below, and the animation case counts
    // on that: nine frames at two frames a step is its wait of 18.
    burst.Frames.Clear();
    for (int32_t frame = 1; frame <= 9; ++frame) burst.Frames.Obtain(frame);
  }
  void SetUp() override {
    ScriptTest::SetUp();
    // Event 7 at tile (5, 5) is the id RunLine starts under, so the "this event" target 10005
    // resolves to it and the animation case reads target 7.
    AddEvent(7, 5, 5);
    Enter(10, 10);
  }
  // Runs one line on the map interpreter: the wait it left.
  int32_t RunLine(const TLine& line) {
    // Only one line runs, through ExecuteLine rather than Update, so WaitFrames holds just the
    // wait that line set; Script adds the end line.
    interpreter_.Start(7, Script({line}));
    interpreter_.ExecuteLine();
    return interpreter_.WaitFrames;
  }

  // The state each command leaves, as one line of text.
  std::string Erased() const {
    // back() is the latest request, since the cases share one fixture and each adds to the same
    // lists.
    return game_.Scenes.Erases.empty() ? "no erase" : Note("erase", game_.Scenes.Erases.back());
  }
  std::string Shown() const {
    return game_.Scenes.Shows.empty() ? "no show" : Note("show", game_.Scenes.Shows.back());
  }
  std::string Tint() const {
    const TQelgScreen& s = world_.Screen;
    return Note("tint", s.TargetRed, s.TargetGreen, s.TargetBlue, s.TargetSaturation, s.TintFrames);
  }
  std::string Flash() const {
    const TQelgScreen& s = world_.Screen;
    return Note("flash", s.FlashRed, s.FlashGreen, s.FlashBlue, s.FlashLevelNow(), s.FlashFrames);
  }
  std::string Shake() const {
    const TQelgScreen& s = world_.Screen;
    return Note("shake", s.ShakeStrength, s.ShakeSpeed, s.ShakeFrames);
  }
  std::string Weather() const { return Note("weather", world_.Screen.Weather, world_.Screen.WeatherStrength); }
  std::string Camera() const {
    return Note("camera", int{party_.CameraFollows}, party_.PanTargetX, party_.PanTargetY, party_.PanSpeed);
  }
  std::string Picture(int32_t id) const {
    const TQelgPictureItem& p = world_.Pictures.ById(id);
    if (!p.IsShown()) return Note("no picture", id);
    // Positions and levels are doubles; RoundEven turns each into a whole number so the text
    // compares exactly.
    auto i = [](double value) { return RoundEven(value); };
    return Note("picture", id, p.Name, i(p.X), i(p.Y), int{p.MovesWithMap}, i(p.Magnification), i(p.Transparency),
                int{p.TransparentColor}, i(p.Red), i(p.Green), i(p.Blue), i(p.Saturation), p.Effect, i(p.EffectPower));
  }
  std::string Move(int32_t id) const {
    const TQelgPictureItem& p = world_.Pictures.ById(id);
    auto i = [](double value) { return RoundEven(value); };
    // Only the target position is rounded; the other targets print as they are stored.
    return Note("move", id, i(p.TargetX), i(p.TargetY), p.TargetMagnification, p.TargetTransparency, p.TargetRed,
                p.TargetGreen, p.TargetBlue, p.TargetSaturation, p.Effect, p.TargetEffectPower, p.MoveFrames);
  }
  std::string Animation() const {
    const TQelgScreen& s = world_.Screen;
    if (!s.AnimationPlaying) return "no animation";
    return Note("animation", s.AnimationId, s.AnimationTarget, int{s.AnimationGlobal});
  }
};

TEST_F(ScreenCommands, EachCommandAsksItsEffectAndWaitsAsLongAsItSays) {
  // Variables 3 and 4 feed the "picture placed by variables" case, whose mode 1 reads x and y from
  // them: 140 and -20.
  system_.SetVariable(3, 140);
  system_.SetVariable(4, -20);
  // A picture for the erase to take away.
  world_.Pictures.ById(20).Show("Sun", TPictureLook{}, false, false);
  struct Case {
    const char* what;
    TLine line;
    // Read after the line has run, so it shows what the command left.
    std::function<std::string()> state;
    std::string expected;
    // Times are in tenths of a second at six frames each: 15 gives 90, 10 gives 60 and 20 gives
    // 120. A wait flag of 256 has a low byte of 0, so no wait is left.
    int32_t wait;
  } cases[] = {
      {"erase", {11010, 0, {2}}, [&] { return Erased(); }, "erase 2", 0},
      {"erase by the teleport's transition", {11010, 0, {-1}}, [&] { return Erased(); }, "erase -1", 0},
      {"show", {11020, 0, {5}}, [&] { return Shown(); }, "show 5", 0},
      {"tint over 1.5 s, waiting", {11030, 0, {50, 100, 150, 0, 15, 1}}, [&] { return Tint(); },
       "tint 50 100 150 0 90", 90},
      {"tint at once, waiting one frame", {11030, 0, {0, 0, 0, 100, 0, 1}}, [&] { return Tint(); },
       "tint 0 0 0 100 0", 1},
      {"tint with a wait flag of 256 (low byte 0)", {11030, 0, {0, 0, 0, 100, 10, 256}}, [&] { return Tint(); },
       "tint 0 0 0 100 60", 0},
      {"flash clamped to 0..31", {11040, 0, {40, -3, 31, 99, 2, 0}}, [&] { return Flash(); }, "flash 31 0 31 31 12", 0},
      {"a negative time is instant", {11040, 0, {1, 2, 3, 4, -5, 1}}, [&] { return Flash(); }, "flash 1 2 3 4 0", 1},
      {"a vast time is clamped", {11030, 0, {0, 0, 0, 0, 2147483647, 0}}, [&] { return Tint(); },
       "tint 0 0 0 0 2147483647", 0},
      {"shake", {11050, 0, {3, 5, 10, 1}}, [&] { return Shake(); }, "shake 3 5 60", 60},
      {"camera locked", {11060, 0, {0}}, [&] { return Camera(); }, "camera 0 2304 1792 16", 0},
      {"camera follows", {11060, 0, {1, 0, 0, 0, 1}}, [&] { return Camera(); }, "camera 1 2304 1792 16", 0},
      // Four tiles to the left at speed 5 (64 units a frame): 1024 units in 16 frames.
      {"pan, waiting", {11060, 0, {2, 3, 4, 5, 1}}, [&] { return Camera(); }, "camera 1 3328 1792 64", 16},
      {"pan back, not waiting", {11060, 0, {3, 0, 0, 2, 0}}, [&] { return Camera(); }, "camera 1 2304 1792 8", 0},
      {"weather clamped", {11070, 0, {7, -1}}, [&] { return Weather(); }, "weather 2 0", 0},
      {"picture", {11110, 0, {3, 0, 160, 120, 1, 150, 20, 1, 90, 80, 70, 60, 1, 5}, "Sun"},
       [&] { return Picture(3); }, "picture 3 Sun 160 120 1 150 20 1 90 80 70 60 1 5", 0},
      {"picture placed by variables", {11110, 0, {1, 1, 3, 4, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Moon"},
       [&] { return Picture(1); }, "picture 1 Moon 140 -20 0 100 0 0 100 100 100 100 0 0", 0},
      {"move over 2 s, waiting", {11120, 0, {3, 0, 10, 20, 1, 50, 40, 1, 1, 2, 3, 4, 2, 9, 20, 1}},
       [&] { return Move(3); }, "move 3 10 20 50 40 1 2 3 4 2 9 120", 120},
      {"move at once, waiting one frame", {11120, 0, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 1}},
       [&] { return Move(1); }, "move 1 0 0 100 0 100 100 100 100 0 0 0", 1},
      {"erase a picture", {11130, 0, {20}}, [&] { return Picture(20); }, "no picture 20", 0},
      {"animation on this event, waiting two frames a step", {11210, 0, {4, 10005, 1, 0}},
       [&] { return Animation(); }, "animation 4 7 0", 18},
      {"animation over the screen", {11210, 0, {4, 10001, 0, 1}}, [&] { return Animation(); },
       "animation 4 10001 1", 0},
  };
  // The cases run in order on one fixture, so later cases build on earlier ones: "move" moves
  // picture 3 shown by "picture", and "pan back" returns the camera to 2304. The flash case clamps
  // 40 to 31, -3 to 0 and 99 to 31.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // RunLine is called in this statement and state() only in the next, so the wait and the state
    // come from the same single line.
    EXPECT_EQ(RunLine(c.line), c.wait);
    EXPECT_EQ(c.state(), c.expected);
  }
}

TEST_F(ScreenCommands, AnimationOnThisEventWithoutOneIsAnInvalidEvent) {
  // Started under id 0, so "this event" names no event, and Update raises ELookupError.
  interpreter_.Start(0, Script({{11210, 0, {4, 10005, 1, 0}}}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
}

TEST_F(ScreenCommands, AWaitEndsExactlyWhenItSays) {
  // 2 tenths of tint with the wait flag set is 12 frames before the add runs.
  interpreter_.Start(0, Script({{11030, 0, {0, 0, 0, 100, 2, 1}}, AddConst(1, 1)}));
  Frames(12);
  EXPECT_EQ(Var(1), 0);
  Frame();
  EXPECT_EQ(Var(1), 1) << "the line after a 12-frame tint runs in the 13th frame";
}

TEST_F(ScreenCommands, SystemSettingsOverrideTheDatabaseAndClearWhenEqual) {
  // The database's own music is what the override is compared with; an equal setting clears it.
  game_.DataBase.System.BattleMusic.FileName = "Battle1";
  game_.DataBase.System.BattleMusic.Volume = 100;
  game_.DataBase.System.BattleMusic.Tempo = 100;
  game_.DataBase.System.BattleMusic.Balance = 50;
  // Kind 0 is the battle music here, with volume 90, so only the file and volume differ from the
  // database.
  RunLine({10660, 0, {0, 0, 90, 100, 50}, "Battle2"});
  EXPECT_EQ(system_.BattleMusic().FileName, "Battle2");
  EXPECT_EQ(system_.BattleMusic().Volume, 90);
  // Back to the database's own: the override goes, so a later database change shows through.
  RunLine({10660, 0, {0, 0, 100, 100, 50}, "Battle1"});
  game_.DataBase.System.BattleMusic.FileName = "Battle3";
  EXPECT_EQ(system_.BattleMusic().FileName, "Battle3");
  RunLine({10660, 0, {6, 0, 80, 100, 50}, "Lost"});
  EXPECT_EQ(system_.GameOverMusic().FileName, "Lost");
  RunLine({10660, 0, {7, 0, 80, 100, 50}, "Nothing"});  // no such music: nothing changes
  // Neither kind 7 nor kind -1 names a music, and the title music afterwards is still the
  // database's.
  RunLine({10660, 0, {-1, 0, 80, 100, 50}, "Nothing"});
  EXPECT_EQ(system_.TitleMusic().FileName, game_.DataBase.System.TitleMusic.FileName);

  RunLine({10670, 0, {3, 70, 110, 40}, "Bzz"});
  EXPECT_EQ(system_.BuzzerSound().FileName, "Bzz");
  EXPECT_EQ(system_.BuzzerSound().Tempo, 110);
  // Kind 11 reaches the sound of TSoundKind::Item.
  RunLine({10670, 0, {11, 70, 110, 40}, "Gulp"});
  EXPECT_EQ(system_.Sound(TSoundKind::Item).FileName, "Gulp");
  // Kind 12 is only run, to show it raises nothing; no setting is checked.
  RunLine({10670, 0, {12, 70, 110, 40}, "Nothing"});

  RunLine({10690, 0, {3, 7}});
  EXPECT_EQ(system_.Transition(TTransitionKind::BattleStartShow), 7);
  // Kind 0 is the teleport erase, and a type of 1000 still counts as an override.
  RunLine({10690, 0, {0, 1000}});
  EXPECT_LT(system_.TeleportEraseOverride, TQelgSystem::kNoTransitionOverride) << "a vast type is still an override";
  // Kind 6 is only run; nothing about it is checked.
  RunLine({10690, 0, {6, 2}});
}

TEST_F(ScreenCommands, MemorizedMusicReturnsWithoutItsFadeIn) {
  system_.CurrentMusic.FileName = "Town";
  // The fade-in is set so that its loss can be seen when the music returns.
  system_.CurrentMusic.FadeIn = 3000;
  // 11530 stores the current music as MemorizedMusic.
  RunLine({11530, 0, {}});
  EXPECT_EQ(system_.MemorizedMusic.FileName, "Town");
  // The current music changes, so the return has something to undo.
  system_.CurrentMusic.FileName = "Cave";
  // 11540 brings the stored music back, with its fade-in cleared in both the stored and the
  // current record.
  RunLine({11540, 0, {}});
  EXPECT_EQ(system_.MemorizedMusic.FadeIn, 0) << "the stored record keeps the change";
  EXPECT_EQ(system_.CurrentMusic.FileName, "Town");
  EXPECT_EQ(system_.CurrentMusic.FadeIn, 0);
}

}  // namespace
}  // namespace kelvast::test
