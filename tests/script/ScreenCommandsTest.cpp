// Screen, picture, audio and system-setting commands: what each asks of the screen, camera and pictures, the waits they leave, and the settings they change.
#include <sstream>

#include "ScriptFixture.h"
#include "data/Errors.h"

namespace kelvast::test {
namespace {

// Records every screen request as one line of text.
class TScreenHost : public TTestHost {
 public:
  std::vector<std::string> Log;
  int32_t PanFrames = 0;
  int32_t AnimationFrames = 0;
  template <typename... T>
  void Note(const char* what, T... values) {
    std::ostringstream line;
    line << what;
    ((line << ' ' << values), ...);
    Log.push_back(line.str());
  }
  void EraseScreen(int32_t type) override { Note("erase", type); }
  void ShowScreen(int32_t type) override { Note("show", type); }
  void ReleaseMessage() override { Note("release"); }
  void TintScreen(int32_t r, int32_t g, int32_t b, int32_t s, int32_t f) override { Note("tint", r, g, b, s, f); }
  void FlashScreen(int32_t r, int32_t g, int32_t b, int32_t s, int32_t f) override { Note("flash", r, g, b, s, f); }
  void ShakeScreen(int32_t s, int32_t v, int32_t f) override { Note("shake", s, v, f); }
  void SetWeather(int32_t k, int32_t s) override { Note("weather", k, s); }
  void SetCameraFollows(bool f) override { Note("follows", f); }
  int32_t PanCamera(int32_t d, int32_t t, int32_t s) override {
    Note("pan", d, t, s);
    return PanFrames;
  }
  int32_t ReturnCamera(int32_t s) override {
    Note("return", s);
    return PanFrames;
  }
  int32_t ShowMapAnimation(int32_t id, int32_t target, bool whole) override {
    Note("animation", id, target, whole);
    return AnimationFrames;
  }
  void ShowPicture(int32_t id, const std::string& name, const TScriptPictureLook& l, bool moves, bool colour0) override {
    Note("picture", id, name, l.X, l.Y, moves, l.Magnification, l.Transparency, colour0, l.Red, l.Green, l.Blue,
         l.Saturation, l.Effect, l.EffectPower);
  }
  void MovePicture(int32_t id, const TScriptPictureLook& l, int32_t frames) override {
    Note("move", id, l.X, l.Y, l.Magnification, l.Transparency, l.Red, l.Green, l.Blue, l.Saturation, l.Effect,
         l.EffectPower, frames);
  }
  void ErasePicture(int32_t id) override { Note("unpicture", id); }
};

class ScreenCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    SetScripterHost(&screen_);
    screen_.Events[7];  // the event whose script runs
  }
  // Runs one line on the map interpreter: what it asked and the wait it left.
  int32_t RunLine(const TLine& line) {
    screen_.Log.clear();
    interpreter_.Start(7, Script({line}));
    interpreter_.ExecuteLine();
    return interpreter_.WaitFrames;
  }
  TScreenHost screen_;
};

TEST_F(ScreenCommands, EachCommandAsksItsEffectAndWaitsAsLongAsItSays) {
  screen_.PanFrames = 48;
  screen_.AnimationFrames = 9;
  system_.SetVariable(3, 140);
  system_.SetVariable(4, -20);
  struct Case {
    const char* what;
    TLine line;
    std::vector<std::string> log;
    int32_t wait;
  } cases[] = {
      {"erase", {11010, 0, {2}}, {"release", "erase 2"}, 0},
      {"erase by the teleport's transition", {11010, 0, {-1}}, {"release", "erase -1"}, 0},
      {"show", {11020, 0, {5}}, {"release", "show 5"}, 0},
      {"tint over 1.5 s, waiting", {11030, 0, {50, 100, 150, 0, 15, 1}}, {"tint 50 100 150 0 90"}, 90},
      {"tint at once, waiting one frame", {11030, 0, {0, 0, 0, 100, 0, 1}}, {"tint 0 0 0 100 0"}, 1},
      {"tint with a wait flag of 256 (low byte 0)", {11030, 0, {0, 0, 0, 100, 10, 256}}, {"tint 0 0 0 100 60"}, 0},
      {"flash clamped to 0..31", {11040, 0, {40, -3, 31, 99, 2, 0}}, {"flash 31 0 31 31 12"}, 0},
      {"a negative time is instant", {11040, 0, {1, 2, 3, 4, -5, 1}}, {"flash 1 2 3 4 0"}, 1},
      {"a vast time is clamped", {11030, 0, {0, 0, 0, 0, 2147483647, 0}}, {"tint 0 0 0 0 2147483647"}, 0},
      {"shake", {11050, 0, {3, 5, 10, 1}}, {"shake 3 5 60"}, 60},
      {"camera locked", {11060, 0, {0}}, {"follows 0"}, 0},
      {"camera follows", {11060, 0, {1, 0, 0, 0, 1}}, {"follows 1"}, 0},
      {"pan, waiting", {11060, 0, {2, 3, 4, 5, 1}}, {"pan 3 4 5"}, 48},
      {"pan back, not waiting", {11060, 0, {3, 0, 0, 2, 0}}, {"return 2"}, 0},
      {"weather clamped", {11070, 0, {7, -1}}, {"weather 2 0"}, 0},
      {"picture", {11110, 0, {3, 0, 160, 120, 1, 150, 20, 1, 90, 80, 70, 60, 1, 5}, "Sun"},
       {"picture 3 Sun 160 120 1 150 20 1 90 80 70 60 1 5"}, 0},
      {"picture placed by variables", {11110, 0, {1, 1, 3, 4, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Moon"},
       {"picture 1 Moon 140 -20 0 100 0 0 100 100 100 100 0 0"}, 0},
      {"move over 2 s, waiting", {11120, 0, {3, 0, 10, 20, 1, 50, 40, 1, 1, 2, 3, 4, 2, 9, 20, 1}},
       {"move 3 10 20 50 40 1 2 3 4 2 9 120"}, 120},
      {"move at once, waiting one frame", {11120, 0, {3, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0, 1}},
       {"move 3 0 0 100 0 100 100 100 100 0 0 0"}, 1},
      {"erase a picture", {11130, 0, {20}}, {"unpicture 20"}, 0},
      {"animation on this event, waiting two frames a step", {11210, 0, {4, 10005, 1, 0}}, {"animation 4 7 0"}, 18},
      {"animation over the screen", {11210, 0, {4, 10001, 0, 1}}, {"animation 4 10001 1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunLine(c.line), c.wait);
    EXPECT_EQ(screen_.Log, c.log);
  }
}

TEST_F(ScreenCommands, AnimationOnThisEventWithoutOneIsAnInvalidEvent) {
  interpreter_.Start(0, Script({{11210, 0, {4, 10005, 1, 0}}}));
  EXPECT_THROW(interpreter_.Update(), ELookupError);
}

TEST_F(ScreenCommands, AWaitEndsExactlyWhenItSays) {
  interpreter_.Start(0, Script({{11030, 0, {0, 0, 0, 100, 2, 1}}, AddConst(1, 1)}));
  Frames(12);
  EXPECT_EQ(Var(1), 0);
  Frame();
  EXPECT_EQ(Var(1), 1) << "the line after a 12-frame tint runs in the 13th frame";
}

TEST_F(ScreenCommands, SystemSettingsOverrideTheDatabaseAndClearWhenEqual) {
  DataBase().System.BattleMusic.FileName = "Battle1";
  DataBase().System.BattleMusic.Volume = 100;
  DataBase().System.BattleMusic.Tempo = 100;
  DataBase().System.BattleMusic.Balance = 50;
  RunLine({10660, 0, {0, 0, 90, 100, 50}, "Battle2"});
  EXPECT_EQ(system_.BattleMusic().FileName, "Battle2");
  EXPECT_EQ(system_.BattleMusic().Volume, 90);
  // Back to the database's own: the override goes, so a later database change shows through.
  RunLine({10660, 0, {0, 0, 100, 100, 50}, "Battle1"});
  DataBase().System.BattleMusic.FileName = "Battle3";
  EXPECT_EQ(system_.BattleMusic().FileName, "Battle3");
  RunLine({10660, 0, {6, 0, 80, 100, 50}, "Lost"});
  EXPECT_EQ(system_.GameOverMusic().FileName, "Lost");
  RunLine({10660, 0, {7, 0, 80, 100, 50}, "Nothing"});  // no such music: nothing changes
  RunLine({10660, 0, {-1, 0, 80, 100, 50}, "Nothing"});
  EXPECT_EQ(system_.TitleMusic().FileName, DataBase().System.TitleMusic.FileName);

  RunLine({10670, 0, {3, 70, 110, 40}, "Bzz"});
  EXPECT_EQ(system_.BuzzerSound().FileName, "Bzz");
  EXPECT_EQ(system_.BuzzerSound().Tempo, 110);
  RunLine({10670, 0, {11, 70, 110, 40}, "Gulp"});
  EXPECT_EQ(system_.Sound(TSoundKind::Item).FileName, "Gulp");
  RunLine({10670, 0, {12, 70, 110, 40}, "Nothing"});

  RunLine({10690, 0, {3, 7}});
  EXPECT_EQ(system_.Transition(TTransitionKind::BattleStartShow), 7);
  RunLine({10690, 0, {0, 1000}});
  EXPECT_LT(system_.TeleportEraseOverride, TQelgSystem::kNoTransitionOverride) << "a vast type is still an override";
  RunLine({10690, 0, {6, 2}});
}

TEST_F(ScreenCommands, MemorizedMusicReturnsWithoutItsFadeIn) {
  system_.CurrentMusic.FileName = "Town";
  system_.CurrentMusic.FadeIn = 3000;
  RunLine({11530, 0, {}});
  EXPECT_EQ(system_.MemorizedMusic.FileName, "Town");
  system_.CurrentMusic.FileName = "Cave";
  RunLine({11540, 0, {}});
  EXPECT_EQ(system_.MemorizedMusic.FadeIn, 0) << "the stored record keeps the change";
  EXPECT_EQ(system_.CurrentMusic.FileName, "Town");
  EXPECT_EQ(system_.CurrentMusic.FadeIn, 0);
}

}  // namespace
}  // namespace kelvast::test
