// Pictures: show and draw pixel-exact, glide to new values, rotation coming to rest, waves, map scrolling, erasing and the list of twenty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ScreenFixture.h"
#include "data/Errors.h"
#include "world/LGD_Picture.h"

namespace kelvast::test {
namespace {

// An 8 x 6 picture whose pixel (x, y) has index 1 + x + 8y (no index 0).
constexpr int32_t kPicW = 8;
constexpr int32_t kPicH = 6;
// PicIndex runs from 1 at (0,0) to 1 + 7 + 40 = 48 at (7,5), so every pixel of Pic has its own
// index and none is index 0; each one therefore draws as a lit, distinct board pixel.
uint8_t PicIndex(uint32_t x, uint32_t y) { return static_cast<uint8_t>(1 + x + 8 * y); }

// Before each test, SetUp writes two indexed PNGs into the fixture's Picture folder, so Show can
// load them by the names "Pic" and "Framed".
class PictureTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteIndexedPng(MediaPath("Picture", "Pic"), kPicW, kPicH, PicIndex);
    // A picture with a transparent border of index 0 around a 2 x 2 block of index 9.
    WriteIndexedPng(MediaPath("Picture", "Framed"), 4, 4,
                    [](uint32_t x, uint32_t y) -> uint8_t { return x >= 1 && x <= 2 && y >= 1 && y <= 2 ? 9 : 0; });
  }

  // Only the position is set; every other field of the look keeps its TPictureLook default, which
  // the tests treat as a plain, unscaled, untoned picture.
  static TPictureLook At(int32_t x, int32_t y) {
    TPictureLook look;
    look.X = x;
    look.Y = y;
    return look;
  }

  // Counts non-zero pixels. DistinctPixel is non-zero for every index above 0, so on a cleared
  // board this equals the number of picture pixels drawn.
  static int32_t Lit(const TGlimraBoard& board) {
    return static_cast<int32_t>(std::count_if(board.Pixels().begin(), board.Pixels().end(), [](uint16_t p) { return p != 0; }));
  }

  // The bounding box of the lit pixels.
  static TRect LitBox(const TGlimraBoard& board) {
    // The box starts inverted (Left = Width, Right = 0) so that the first lit pixel sets all four
    // sides; Right and Bottom are exclusive. An empty board returns the inverted box unchanged.
    TRect box(board.Width(), board.Height(), 0, 0);
    for (int32_t y = 0; y < board.Height(); ++y)
      for (int32_t x = 0; x < board.Width(); ++x)
        if (board.ScanLine(y)[x] != 0) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
    return box;
  }
};

// The 8 x 6 picture at (100, 50) is placed by half its size, 4 and 3, so it covers x 96..103 and y
// 47..52.
TEST_F(PictureTest, AShownPictureIsDrawnCentredOnItsPositionPixelForPixel) {
  auto& picture = pictures_.ById(3);
  picture.Show("Pic", At(100, 50), false, false);
  EXPECT_EQ(picture.Name, "Pic");
  EXPECT_TRUE(picture.IsShown());
  TGlimraBoard board(320, 240);
  pictures_.DrawAll(board, &screen_);
  for (int32_t y = 0; y < kPicH; ++y)
    for (int32_t x = 0; x < kPicW; ++x)
      ASSERT_EQ(board.ScanLine(50 - 3 + y)[100 - 4 + x], DistinctPixel(PicIndex(static_cast<uint32_t>(x), static_cast<uint32_t>(y))))
          << x << "," << y;
  EXPECT_EQ(Lit(board), kPicW * kPicH);
  EXPECT_EQ(picture.Sheet.Opacity, 255);

  // The screen's shake moves it; the screen's tone does not touch it.
  screen_.ShakeX = 5;
  // A tint over 0 frames applies at once and turns the screen's tone black. The pixel checks below
  // still see the untoned indices, because pictures ignore the screen tone.
  screen_.Tint(0, 0, 0, 0, 0);
  board.Clear();
  pictures_.DrawAll(board, &screen_);
  EXPECT_EQ(board.ScanLine(47)[101], DistinctPixel(PicIndex(0, 0)));
  // Only x moves by ShakeX: the box is 96..104 shifted by 5, giving 101..109, while y stays
  // 47..53.
  EXPECT_EQ(LitBox(board), TRect(101, 47, 109, 53));
}

// The picture's own tone of 0 on every channel blacks it out, and the screen's flash is copied
// into the sheet's Color2 on each Draw.
TEST_F(PictureTest, ItsOwnToneAndTheScreensFlashColourIt) {
  TPictureLook look = At(100, 50);
  look.Red = 0;
  look.Green = 0;
  look.Blue = 0;
  auto& picture = pictures_.ById(1);
  picture.Show("Pic", look, false, false);
  TGlimraBoard board(320, 240);
  picture.Draw(board, &screen_);
  EXPECT_EQ(Lit(board), 0) << "tone 0 of every channel is black";
  EXPECT_EQ(picture.Sheet.Color2.Red(), 0);

  // Flash at full level 31 in white. Draw takes the current level, so the black picture becomes
  // fully lit again.
  screen_.Flash(31, 31, 31, 31, 10);
  picture.Draw(board, &screen_);
  EXPECT_EQ(picture.Sheet.Color2.FlashLevel(), 31);
  EXPECT_EQ(picture.Sheet.Color2.FlashRed(), 31);
  EXPECT_EQ(Lit(board), kPicW * kPicH) << "the screen's flash lights the black picture";
  // Without a screen there is no flash.
  picture.Draw(board, nullptr);
  EXPECT_EQ(picture.Sheet.Color2.FlashLevel(), 0);
}

// Opacity is 255 scaled by (100 - transparency) / 100 and limited to 0..255. For example, 50 gives
// 127.5, taken as 128; 10 gives 229.5, taken as 230; 150 and -20 fall outside the range and give 0
// and 255.
TEST_F(PictureTest, TransparencyBecomesOpacityWithinRange) {
  struct {
    int32_t Transparency;
    int32_t Opacity;
  } cases[] = {{0, 255}, {50, 128}, {100, 0}, {10, 230}, {150, 0}, {-20, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Transparency);
    TPictureLook look = At(100, 50);
    look.Transparency = c.Transparency;
    auto& picture = pictures_.ById(1);
    picture.Show("Pic", look, false, false);
    TGlimraBoard board(320, 240);
    picture.Draw(board, &screen_);
    EXPECT_EQ(picture.Sheet.Opacity, c.Opacity);
  }
}

TEST_F(PictureTest, ColourZeroIsSeeThroughOnlyWhenAsked) {
  auto& picture = pictures_.ById(1);
  // The last argument of Show makes index 0 see-through. The 4 x 4 Framed picture at (10, 10)
  // covers 8..11, so (8, 8) is its index-0 corner and (9, 9) lies in the index-9 block.
  picture.Show("Framed", At(10, 10), false, true);
  EXPECT_TRUE(picture.Sheet.Transparent);
  TGlimraBoard board(32, 32);
  board.FillRect(board.BoundsRect(), RgbColor(255, 255, 255));
  picture.Draw(board, &screen_);
  EXPECT_EQ(board.ScanLine(8)[8], 0xFFFF) << "index 0 shows the board";
  EXPECT_EQ(board.ScanLine(9)[9], DistinctPixel(9));

  // Shown again without see-through, index 0 is drawn as DistinctPixel(0), which overwrites the
  // white board.
  picture.Show("Framed", At(10, 10), false, false);
  EXPECT_FALSE(picture.Sheet.Transparent);
  picture.Draw(board, &screen_);
  EXPECT_EQ(board.ScanLine(8)[8], DistinctPixel(0));
}

TEST_F(PictureTest, MagnificationRotationAndWaveChooseTheDrawing) {
  TGlimraBoard board(320, 240);
  auto& picture = pictures_.ById(1);

  TPictureLook look = At(100, 50);
  // Magnification 200 doubles the picture to 16 x 12 around (100, 50), giving x 92..107 and y
  // 44..55. Corner pixels keep the corner indices.
  look.Magnification = 200;
  picture.Show("Pic", look, false, false);
  picture.Draw(board, &screen_);
  EXPECT_EQ(LitBox(board), TRect(92, 44, 108, 56));
  EXPECT_EQ(board.ScanLine(44)[92], DistinctPixel(PicIndex(0, 0)));
  EXPECT_EQ(board.ScanLine(55)[107], DistinctPixel(PicIndex(7, 5)));

  // A quarter turn: eight rows, six columns.
  look.Magnification = 100;
  look.Effect = kPictureEffectRotation;
  // The angle grows by the effect power on each update. At 256 per turn, as the rotation test
  // counts, 64 is a quarter turn.
  look.EffectPower = 64;
  picture.Show("Pic", look, false, false);
  picture.Update();
  EXPECT_EQ(picture.Angle, 64.0);
  board.Clear();
  picture.Draw(board, &screen_);
  const TRect turned = LitBox(board);
  // (The rotated draw's own sampling may leave one edge column out.)
  EXPECT_EQ(turned.Height(), kPicW);
  EXPECT_GE(turned.Width(), kPicH - 1);
  EXPECT_LE(turned.Width(), kPicH);

  // A wave of power 2 (amplitude 8) shifts rows by different amounts, and moves with its phase.
  look.Effect = kPictureEffectWave;
  // Each update advances the wave phase by 8, as the check below expects.
  look.EffectPower = 2;
  picture.Show("Pic", look, false, false);
  picture.Update();
  EXPECT_EQ(picture.WavePhase, 8);
  board.Clear();
  picture.Draw(board, &screen_);
  // Records the first lit x of each row. Exactly six rows means the wave shifts rows only
  // sideways, and the lit count below shows that no pixel is lost.
  std::vector<int32_t> lefts;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x)
      if (board.ScanLine(y)[x] != 0) {
        lefts.push_back(x);
        break;
      }
  ASSERT_EQ(lefts.size(), static_cast<size_t>(kPicH));
  EXPECT_GT(*std::max_element(lefts.begin(), lefts.end()), *std::min_element(lefts.begin(), lefts.end()));
  EXPECT_EQ(Lit(board), kPicW * kPicH);
}

// MoveTo glides every value in a straight line. After k of 20 updates, X is 100 + 100k/20, so X
// reaches exactly 200 on update 20.
TEST_F(PictureTest, AMoveGlidesEveryValueAndArrivesOnItsLastFrame) {
  auto& picture = pictures_.ById(1);
  picture.Show("Pic", At(100, 50), false, false);
  TPictureLook to = At(200, 10);
  to.Magnification = 50;
  to.Transparency = 40;
  to.Red = 0;
  to.Green = 200;
  to.Blue = 100;
  to.Saturation = 20;
  picture.MoveTo(to, 20);
  for (int32_t k = 1; k <= 20; ++k) {
    picture.Update();
    EXPECT_NEAR(picture.X, 100.0 + 100.0 * k / 20, 1e-9) << k;
    EXPECT_NEAR(picture.Magnification, 100.0 - 50.0 * k / 20, 1e-9) << k;
  }
  EXPECT_EQ(picture.X, 200.0);
  EXPECT_EQ(picture.Y, 10.0);
  EXPECT_EQ(picture.Magnification, 50.0);
  EXPECT_EQ(picture.Transparency, 40.0);
  EXPECT_EQ(picture.Red, 0.0);
  EXPECT_EQ(picture.Green, 200.0);
  EXPECT_EQ(picture.Saturation, 20.0);

  // No frames, or fewer than none: there at the next update, never a division by zero.
  for (int32_t frames : {0, -1, -1000}) {
    picture.MoveTo(At(30, 40), frames);
    EXPECT_EQ(picture.MoveFrames, 0);
    picture.Update();
    EXPECT_EQ(picture.X, 30.0) << frames;
    EXPECT_EQ(picture.Y, 40.0) << frames;
  }
}

TEST_F(PictureTest, ARepeatedMoveOfAMapPictureCarriesTheEarlierDisplacement) {
  auto& fixed = pictures_.ById(1);
  auto& onMap = pictures_.ById(2);
  fixed.Show("Pic", At(100, 50), false, false);
  onMap.Show("Pic", At(100, 50), true, false);
  // Both pictures make the same two moves to 150. Only the map picture, shown with a third
  // argument of true, adds its earlier displacement.
  for (auto* picture : {&fixed, &onMap}) {
    picture->MoveTo(At(150, 50), 10);
    for (int32_t k = 0; k < 10; ++k) picture->Update();
    picture->MoveTo(At(150, 50), 10);
    for (int32_t k = 0; k < 10; ++k) picture->Update();
  }
  EXPECT_EQ(fixed.X, 150.0);
  // target = x + previous target - origin = 150 + 150 - 100.
  EXPECT_EQ(onMap.X, 200.0);
  // The origin stays where the picture was shown; later moves do not change it.
  EXPECT_EQ(onMap.OriginX, 100.0);
}

TEST_F(PictureTest, MapPicturesFollowTheScrollAndKeepTheirOrigin) {
  auto& fixed = pictures_.ById(1);
  auto& onMap = pictures_.ById(2);
  fixed.Show("Pic", At(100, 50), false, false);
  onMap.Show("Pic", At(100, 50), true, false);
  // Scroll values are in sixteenths of a pixel. A map picture moves against the scroll: X goes 100
  // → 92 and Y goes 50 → 50.5.
  pictures_.FollowScroll(16 * 8, 0);   // the map scrolls right by eight pixels
  pictures_.FollowScroll(0, -8);       // and up by half a pixel
  EXPECT_EQ(fixed.X, 100.0);
  EXPECT_EQ(onMap.X, 92.0);
  // The target moves with the picture, so an idle map picture does not glide back.
  EXPECT_EQ(onMap.TargetX, 92.0);
  EXPECT_EQ(onMap.Y, 50.5);
  EXPECT_EQ(onMap.OriginX, 100.0);
  // A move after scrolling aims at the scrolled place: 150 + 92 - 100.
  onMap.MoveTo(At(150, 50), 0);
  onMap.Update();
  EXPECT_EQ(onMap.X, 142.0);
}

TEST_F(PictureTest, ARotationEndedByAMoveComesToRestUpright) {
  TPictureLook spin = At(100, 50);
  spin.Effect = kPictureEffectRotation;
  // A speed of 8 per update means five updates reach angle 40, as the ASSERT below requires.
  spin.EffectPower = 8;
  struct {
    const char* What;
    int32_t Frames;
    int32_t LastTurningUpdate;  // the update that turns it upright
  } cases[] = {
      // 100 frames: turning on while more than 32 are left (update 67 reaches angle 64), then the rest of that turn.
      {"over 100 frames", 100, 91},
      // 30 frames: only the turn in progress, from 40 up to 256.
      {"over 30 frames", 30, 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto& picture = pictures_.ById(1);
    picture.Show("Pic", spin, false, false);
    for (int32_t k = 0; k < 5; ++k) picture.Update();
    ASSERT_EQ(picture.Angle, 40.0);
    TPictureLook stop = spin;
    stop.Effect = kPictureEffectNone;
    // Moving to no effect ends the rotation at once in Effect, but the picture keeps turning by 8
    // per update until it reaches upright.
    picture.MoveTo(stop, c.Frames);
    EXPECT_EQ(picture.Effect, kPictureEffectNone);
    double previous = picture.Angle;
    // Runs 20 updates past the move's frames to check that the angle stays at 0 once upright.
    for (int32_t k = 1; k <= c.Frames + 20; ++k) {
      picture.Update();
      if (k < c.LastTurningUpdate) {
        // Eight per frame, counted within one turn.
        EXPECT_EQ(std::fmod(picture.Angle, 256.0), std::fmod(previous + 8.0, 256.0)) << k;
        EXPECT_GT(picture.Angle, 0.0) << k;
      } else {
        EXPECT_EQ(picture.Angle, 0.0) << k;
      }
      previous = picture.Angle;
    }
    // Upright, it is drawn unturned.
    TGlimraBoard board(320, 240);
    picture.Draw(board, &screen_);
    // Upright, the box is the unturned 96..104 by 47..53.
    EXPECT_EQ(LitBox(board), TRect(96, 47, 104, 53));
  }
}

TEST_F(PictureTest, AMoveChangesAnEffectOnlyBetweenRotationAndWaveOrEndsIt) {
  struct {
    const char* What;
    int32_t From, To;
    int32_t Effect;
    double Power;
    // Effect, Power and TargetPower are the values right after MoveTo. Switching between rotation
    // and wave takes the new power at once (5), while an ending wave keeps its kind and glides its
    // power to 0.
    int32_t TargetPower;
  } cases[] = {
      {"rotation stays, new speed to glide to", 1, 1, 1, 8.0, 5},
      {"wave stays, new strength to glide to", 2, 2, 2, 8.0, 5},
      {"a wave calms down", 2, 0, 2, 8.0, 0},
      {"a rotation ends (turns until upright)", 1, 0, 0, 8.0, 8},
      {"wave to rotation at once", 2, 1, 1, 5.0, 5},
      {"rotation to wave at once", 1, 2, 2, 5.0, 5},
      {"no effect cannot start a rotation", 0, 1, 0, 0.0, 0},
      {"no effect cannot start a wave", 0, 2, 0, 0.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TPictureLook look = At(100, 50);
    look.Effect = c.From;
    look.EffectPower = 8;
    auto& picture = pictures_.ById(1);
    picture.Show("Pic", look, false, false);
    look.Effect = c.To;
    look.EffectPower = 5;
    picture.MoveTo(look, 10);
    EXPECT_EQ(picture.Effect, c.Effect);
    EXPECT_EQ(picture.EffectPower, c.Power);
    EXPECT_EQ(picture.TargetEffectPower, c.TargetPower);
  }
  // Unknown effects show the picture plainly.
  TPictureLook odd = At(100, 50);
  odd.Effect = 7;
  odd.EffectPower = 9;
  pictures_.ById(1).Show("Pic", odd, false, false);
  EXPECT_EQ(pictures_.ById(1).Effect, kPictureEffectNone);
  EXPECT_EQ(pictures_.ById(1).EffectPower, 0.0);
}

TEST_F(PictureTest, ErasingHidesThePictureAndKeepsItsValues) {
  auto& picture = pictures_.ById(4);
  picture.Show("Pic", At(60, 70), false, false);
  // Erase empties the name and the sheet (width 0) but keeps the position, so X is still 60.
  picture.Erase();
  EXPECT_EQ(picture.Name, "");
  EXPECT_FALSE(picture.IsShown());
  EXPECT_EQ(picture.Sheet.Width(), 0);
  EXPECT_EQ(picture.X, 60.0);
  TGlimraBoard board(320, 240);
  pictures_.DrawAll(board, &screen_);
  EXPECT_EQ(Lit(board), 0);

  pictures_.ById(1).Show("Pic", At(60, 70), false, false);
  // Shows ids 1 and 20, the two ends of the list, before EraseAll hides every picture.
  pictures_.ById(20).Show("Pic", At(10, 10), false, false);
  pictures_.EraseAll();
  for (int32_t id = 1; id <= 20; ++id) EXPECT_FALSE(pictures_.ById(id).IsShown()) << id;
}

TEST_F(PictureTest, TheListHoldsTwentyAndLaterPicturesLieOnTop) {
  EXPECT_EQ(pictures_.Count(), 20);
  // Any id outside 1..20, including 0 and negative ids, throws EKelvastError with this message
  // instead of returning a picture.
  for (int32_t id : {0, 21, -1, 1000}) {
    try {
      pictures_.ById(id);
      ADD_FAILURE() << "picture " << id << " was found";
    } catch (const EKelvastError& error) {
      EXPECT_STREQ(error.what(), "Assertion failure (LGD_Picture)");
    }
  }
  // Pic at (10, 10) covers x 6..13 and y 7..12, so (8, 8) would be its index 1 + 2 + 8 = 11.
  // Picture 2 draws after picture 1, and its opaque index-0 corner covers that pixel.
  pictures_.ById(2).Show("Framed", At(10, 10), false, false);  // opaque: index 0 drawn
  pictures_.ById(1).Show("Pic", At(10, 10), false, false);
  TGlimraBoard board(32, 32);
  pictures_.DrawAll(board, &screen_);
  EXPECT_EQ(board.ScanLine(8)[8], DistinctPixel(0)) << "picture 2 over picture 1";
}

TEST_F(PictureTest, AMissingFileRaisesTheLoadError) {
  // The failed load throws and leaves the picture unshown.
  EXPECT_THROW(pictures_.ById(1).Show("Nowhere", At(0, 0), false, false), std::exception);
  EXPECT_FALSE(pictures_.ById(1).IsShown());
}

TEST_F(PictureTest, SavedPicturesComeBackWithTheirImages) {
  auto& picture = pictures_.ById(5);
  TPictureLook look = At(33, 44);
  look.Effect = kPictureEffectWave;
  look.EffectPower = 3;
  picture.Show("Framed", look, true, true);
  picture.MoveTo(At(80, 90), 12);
  // One update takes MoveFrames from 12 to 11 and the wave phase to 8, and the save must keep
  // both.
  picture.Update();
  TByteWriter writer;
  pictures_.WriteToStream(writer);

  // A new list read from the bytes loads the image file again, not only the name, so the sheet has
  // Framed's width of 4.
  TQelgPicture loaded(game_.Project);
  TByteReader reader(writer.Bytes());
  loaded.ReadFromStream(reader);
  ASSERT_EQ(loaded.Count(), 20);
  const auto& back = loaded.ById(5);
  EXPECT_EQ(back.Name, "Framed");
  EXPECT_EQ(back.Sheet.Width(), 4) << "the image is read again";
  EXPECT_TRUE(back.Sheet.Transparent);
  EXPECT_EQ(back.X, picture.X);
  EXPECT_EQ(back.TargetX, picture.TargetX);
  EXPECT_EQ(back.MoveFrames, 11);
  EXPECT_EQ(back.Effect, kPictureEffectWave);
  EXPECT_EQ(back.WavePhase, 8);
  EXPECT_FALSE(loaded.ById(1).IsShown());

  // A damaged list: an id outside 1..20 is dropped, the missing ones return, negative frames count as 0.
  TQelgPicture odd(game_.Project);
  // Clear empties the list and Obtain adds entries, so the saved list holds ids 25 and 3 only.
  odd.Clear();
  odd.Obtain(25).Name = "";
  odd.Obtain(3).MoveFrames = -40;
  TByteWriter oddWriter;
  odd.WriteToStream(oddWriter);
  TByteReader oddReader(oddWriter.Bytes());
  // Reading replaces the list: id 25 is dropped, ids 1..20 are filled back in order, and picture 5
  // from the earlier load is no longer shown.
  loaded.ReadFromStream(oddReader);
  EXPECT_EQ(loaded.Count(), 20);
  EXPECT_EQ(loaded.ItemAt(19)->Id, 20);
  EXPECT_EQ(loaded.ById(3).MoveFrames, 0);
  EXPECT_FALSE(loaded.ById(5).IsShown());

  // A saved picture whose file is gone raises the load error, and the list still holds twenty.
  TQelgPicture missing(game_.Project);
  // The name "Gone" has no file in the media folder, so loading it throws, yet the list still ends
  // with twenty pictures.
  missing.ById(6).Name = "Gone";
  TByteWriter missingWriter;
  missing.WriteToStream(missingWriter);
  TByteReader missingReader(missingWriter.Bytes());
  EXPECT_THROW(loaded.ReadFromStream(missingReader), std::exception);
  EXPECT_EQ(loaded.Count(), 20);
}

}  // namespace
}  // namespace kelvast::test
