// The geometry of the screen transitions, frame by frame: blocks, lines, scrolls, splits, zoom, mosaic, wave, cross-fade.
#include <algorithm>
#include <cmath>
#include <utility>

#include "scenes/LS_Base.h"
#include "state/Random.h"

namespace kelvast {

namespace {

// The transitions assume 320 by 240 boards throughout.
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
// Blocks are 4 by 4 pixels: 80 across and 4,800 in all. With 120 copied per frame, the block types
// finish in 40 frames, and frame 40 copies none.
constexpr int32_t kBlocksAcross = kWidth / 4;
constexpr int32_t kBlockCount = kBlocksAcross * (kHeight / 4);
constexpr int32_t kBlocksPerFrame = kBlockCount / 40;

// Guards the routines below that index scan lines and fixed 320-entry arrays directly.
bool IsScreenSized(const TGlimraBoard& board) { return board.Width() == kWidth && board.Height() == kHeight; }

// Copies a rectangle of a picture to the same place on the screen.
void CopyInPlace(TGlimraBoard& screen, const TGlimraBoard& picture, const TRect& rect) {
  screen.CopyFrom(rect.Left, rect.Top, picture, rect);
}

}  // namespace

TTransitionFrames::TTransitionFrames(TTransitionMode mode, int32_t type, const TGlimraBoard& oldPicture,
                                     const TGlimraBoard& newPicture, TPoint zoomCentre, TRandom& random)
    : mode_(mode), type_(type), old_(oldPicture), new_(newPicture), zoomCentre_(zoomCentre), random_(random) {
  // Only the block types 1 to 3 need a table; every other type leaves it empty.
  if (type_ < 1 || type_ > 3) return;
  blocks_.resize(kBlockCount);
  // Type 2 starts in block order, top-left and row by row. Type 3 starts reversed, from the
  // bottom-right block.
  for (int32_t p = 0; p < kBlockCount; ++p) blocks_[p] = type_ == 3 ? kBlockCount - 1 - p : p;
  if (type_ == 1) {
    // Type 1 swaps every position with one drawn from the cosmetic stream, scattering the blocks
    // over the whole screen.
    for (int32_t p = 0; p < kBlockCount; ++p) std::swap(blocks_[p], blocks_[random_.Cosmetic(kBlockCount)]);
  } else {
    // Rows of the middle shuffled among their neighbours, so the edge moves raggedly.
    for (int32_t p = 800; p < 4000; ++p) std::swap(blocks_[p], blocks_[p - 800 + random_.Cosmetic(1600)]);
  }
}

void TTransitionFrames::CopyParts(TGlimraBoard& screen, int32_t i) const {
  const bool showing = mode_ == TTransitionMode::Showing;
  switch (type_) {
    case 1:
    case 2:
    case 3:
      // Frames outside 0..39 copy nothing; otherwise the loop would read past the end of the
      // table.
      if (i < 0 || i >= kBlockCount / kBlocksPerFrame) return;
      for (int32_t p = kBlocksPerFrame * i; p < kBlocksPerFrame * (i + 1); ++p) {
        int32_t block = blocks_[p];
        // Block b lies at block column b % 80 and block row b / 80. Block 85, for example, is
        // copied to pixels (20, 4).
        CopyInPlace(screen, new_, RectOfSize((block % kBlocksAcross) * 4, (block / kBlocksAcross) * 4, 4, 4));
      }
      return;
    case 4:
      for (int32_t k = 0; k < 60; ++k) {
        // One row in every band of 8 is copied. i / 5 moves it once every five frames, so a band's
        // 8 rows are done over 40 frames. Showing starts with the bottom row of each band, erasing
        // with the top row.
        int32_t y = showing ? 8 * k + 7 - i / 5 : 8 * k + i / 5;
        CopyInPlace(screen, new_, TRect(0, y, kWidth, y + 1));
      }
      return;
    case 5:
      // Two 3-row strips move 6 rows a step. The top strip covers rows 6i..6i+2 and the bottom one
      // 237-6i..239-6i, which is the other half of each 6-row band, so by frame 39 every row is
      // copied.
      CopyInPlace(screen, new_, TRect(0, 6 * i, kWidth, 6 * i + 3));
      CopyInPlace(screen, new_, TRect(0, 237 - 6 * i, kWidth, 240 - 6 * i));
      return;
    case 6:
      // The same scheme with 4-column strips 8 apart: columns 8i..8i+3 from the left and
      // 316-8i..319-8i from the right.
      CopyInPlace(screen, new_, TRect(8 * i, 0, 8 * i + 4, kHeight));
      CopyInPlace(screen, new_, TRect(316 - 8 * i, 0, 320 - 8 * i, kHeight));
      return;
    case 7:
      // A frame closes in from all four edges, 3 rows and 4 columns a step. The strips meet at row
      // 120 and column 160 in frame 40, the last frame.
      CopyInPlace(screen, new_, TRect(0, 3 * i, kWidth, 3 * i + 3));
      CopyInPlace(screen, new_, TRect(0, 240 - 3 * i, kWidth, 243 - 3 * i));
      CopyInPlace(screen, new_, TRect(4 * i, 0, 4 * i + 4, kHeight));
      CopyInPlace(screen, new_, TRect(320 - 4 * i, 0, 324 - 4 * i, kHeight));
      return;
    case 8:
      // A rectangle centred on (160, 120) grows by 8 by 6 pixels a frame and covers the whole
      // screen at frame 40.
      CopyInPlace(screen, new_, RectOfSize(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i));
      return;
    default:
      return;
  }
}

void TTransitionFrames::Compose(TGlimraBoard& screen, int32_t i) const {
  const bool showing = mode_ == TTransitionMode::Showing;
  const TRect whole(0, 0, kWidth, kHeight);
  switch (type_) {
    case 9:
      // Types 9 to 12 scroll both pictures together, 6 pixels a frame vertically or 8
      // horizontally. The new picture therefore lies exactly on the screen at frame 40 (240 / 6 =
      // 320 / 8 = 40). Here the old picture moves up and the new one follows from below.
      screen.CopyFrom(0, -6 * i, old_, whole);
      screen.CopyFrom(0, 240 - 6 * i, new_, whole);
      return;
    case 10:
      // Downward scroll: the new picture comes in from above.
      screen.CopyFrom(0, 6 * i - 240, new_, whole);
      screen.CopyFrom(0, 6 * i, old_, whole);
      return;
    case 11:
      // Leftward scroll: the new picture comes in from the right.
      screen.CopyFrom(-8 * i, 0, old_, whole);
      screen.CopyFrom(320 - 8 * i, 0, new_, whole);
      return;
    case 12:
      screen.CopyFrom(8 * i - 320, 0, new_, whole);
      screen.CopyFrom(8 * i, 0, old_, whole);
      return;
    case 13:
    case 14:
    case 15:
      ComposeSplit(screen, i);
      return;
    case kTransitionZoom:
      ComposeZoom(screen, i);
      return;
    case kTransitionMosaic: {
      // The square size runs from 41 down to 1 when showing and from 1 up to 41 when erasing. A
      // fresh offset in each presented frame makes the grid jitter.
      int32_t a = showing ? 41 - i : i + 1;
      Mosaic(screen, showing ? new_ : old_, a, random_.Cosmetic(a));
      return;
    }
    case kTransitionWave:
      // The wave's amplitude follows the same 41-to-1 or 1-to-41 course.
      Wave(screen, showing ? new_ : old_, showing ? 41 - i : i + 1);
      return;
    default:
      return;
  }
}

void TTransitionFrames::ComposeSplit(TGlimraBoard& screen, int32_t i) const {
  const bool showing = mode_ == TTransitionMode::Showing;
  // Showing: the new picture's parts move in over the old; erasing: the old
  // picture's parts move out over the new.
  const TGlimraBoard& moving = showing ? new_ : old_;
  const TGlimraBoard& still = showing ? old_ : new_;
  const TRect top(0, 0, kWidth, 120), bottom(0, 120, kWidth, kHeight);
  const TRect left(0, 0, 160, kHeight), right(160, 0, kWidth, kHeight);
  switch (type_) {
    case 13:
      if (showing) {
        // When showing, the old picture's middle band, rows 3i..239-3i, stays in place. The new
        // picture's top half slides down from y = -120 and its bottom half up from y = 240; they
        // meet at row 120 in frame 40.
        CopyInPlace(screen, still, TRect(0, 3 * i, kWidth, 240 - 3 * i));
        screen.CopyFrom(0, 3 * i - 120, moving, top);
        screen.CopyFrom(0, 240 - 3 * i, moving, bottom);
      } else {
        // When erasing, the new picture shows through a band that opens 3 rows each way from row
        // 120 as the old halves slide apart.
        CopyInPlace(screen, still, TRect(0, 120 - 3 * i, kWidth, 120 + 3 * i));
        screen.CopyFrom(0, -3 * i, moving, top);
        screen.CopyFrom(0, 120 + 3 * i, moving, bottom);
      }
      return;
    case 14:
      if (showing) {
        // Type 14 is type 13 turned sideways, moving 4 columns a frame toward or away from column
        // 160.
        CopyInPlace(screen, still, TRect(4 * i, 0, 320 - 4 * i, kHeight));
        screen.CopyFrom(4 * i - 160, 0, moving, left);
        screen.CopyFrom(320 - 4 * i, 0, moving, right);
      } else {
        CopyInPlace(screen, still, TRect(160 - 4 * i, 0, 160 + 4 * i, kHeight));
        screen.CopyFrom(-4 * i, 0, moving, left);
        screen.CopyFrom(160 + 4 * i, 0, moving, right);
      }
      return;
    case 15: {
      // The quarters move diagonally, so the still picture is laid down whole first.
      CopyInPlace(screen, still, TRect(0, 0, kWidth, kHeight));
      int32_t leftX = showing ? 4 * i - 160 : -4 * i;
      int32_t rightX = showing ? 320 - 4 * i : 160 + 4 * i;
      int32_t topY = showing ? 3 * i - 120 : -3 * i;
      int32_t bottomY = showing ? 240 - 3 * i : 120 + 3 * i;
      screen.CopyFrom(leftX, topY, moving, TRect(0, 0, 160, 120));
      screen.CopyFrom(rightX, topY, moving, TRect(160, 0, 320, 120));
      screen.CopyFrom(leftX, bottomY, moving, TRect(0, 120, 160, 240));
      screen.CopyFrom(rightX, bottomY, moving, TRect(160, 120, 320, 240));
      return;
    }
    default:
      return;
  }
}

void TTransitionFrames::ComposeZoom(TGlimraBoard& screen, int32_t i) const {
  if (!IsScreenSized(screen) || !IsScreenSized(old_) || !IsScreenSized(new_)) return;
  const int64_t px = zoomCentre_.X;
  // The point sits 8 pixels above the given centre.
  const int64_t py = zoomCentre_.Y - 8;
  int64_t cx, cy, width, height;
  const TGlimraBoard* picture;
  if (mode_ == TTransitionMode::Showing) {
    // When showing, the sampled window grows from nothing (8i by 6i). Its centre moves from the
    // point at frame 0 to the screen centre at frame 40. For i = 20 and a point at x = 40, cx is
    // (2*40*20 + 3200) / 60 = 80.
    cx = (2 * px * (40 - i) + 160 * i) / (80 - i);
    cy = (2 * py * (40 - i) + 120 * i) / (80 - i);
    width = 8 * i;
    height = 6 * i;
    picture = &new_;
  } else {
    // Erasing runs the other way: a full-screen window centred at (160, 120) at frame 0 shrinks
    // toward the point.
    cx = (2 * px * i + 160 * (40 - i)) / (40 + i);
    cy = (2 * py * i + 120 * (40 - i)) / (40 + i);
    width = 320 - 8 * i;
    height = 240 - 6 * i;
    picture = &old_;
  }
  // A zero-sized window (showing frame 0, erasing frame 40) leaves the screen as it is.
  if (width <= 0 || height <= 0) return;
  // Centred on the point, then moved to lie inside the picture.
  int64_t left = std::clamp<int64_t>(cx - width / 2, 0, kWidth - width);
  int64_t top = std::clamp<int64_t>(cy - height / 2, 0, kHeight - height);
  int32_t columns[kWidth];
  // Each screen column samples left + x * width / 320. With a width of 160, every source column
  // appears twice.
  for (int32_t x = 0; x < kWidth; ++x) columns[x] = static_cast<int32_t>(left + x * width / kWidth);
  int64_t previousRow = -1;
  for (int32_t y = 0; y < kHeight; ++y) {
    int64_t row = top + y * height / kHeight;
    uint16_t* target = screen.ScanLine(y);
    // Enlarged rows repeat: copy the row just built instead of sampling again.
    if (row == previousRow) {
      // The row just built is read as the 320 pixels before target. previousRow starts at -1, so
      // the first row is always sampled.
      std::copy(target - kWidth, target, target);
      continue;
    }
    previousRow = row;
    const uint16_t* source = picture->ScanLine(static_cast<int32_t>(row));
    for (int32_t x = 0; x < kWidth; ++x) target[x] = source[columns[x]];
  }
}

void Mosaic(TGlimraBoard& screen, const TGlimraBoard& picture, int32_t a, int32_t r) {
  if (a <= 0 || !IsScreenSized(screen) || !IsScreenSized(picture)) return;
  // A pixel takes the sample at a * ((r + d + x) / a) - d, clamped to the picture. With a = 4 and
  // r = 1, d is 2: x = 0 samples column 0, and x = 1..4 all sample column 2.
  const int32_t d = a / 2;
  int32_t columns[kWidth];
  for (int32_t x = 0; x < kWidth; ++x) columns[x] = std::clamp(a * ((r + d + x) / a) - d, 0, kWidth - 1);
  int32_t previousRow = -1;
  for (int32_t y = 0; y < kHeight; ++y) {
    int32_t row = std::clamp(a * ((r + d + y) / a) - d, 0, kHeight - 1);
    uint16_t* target = screen.ScanLine(y);
    // Every row of a square repeats the first.
    if (row == previousRow) {
      std::copy(target - kWidth, target, target);
      continue;
    }
    previousRow = row;
    const uint16_t* source = picture.ScanLine(row);
    for (int32_t x = 0; x < kWidth; ++x) target[x] = source[columns[x]];
  }
}

void Wave(TGlimraBoard& screen, const TGlimraBoard& picture, int32_t a) {
  if (!IsScreenSized(screen) || !IsScreenSized(picture)) return;
  for (int32_t y = 0; y < kHeight; ++y) {
    // Each row is 8 steps further along the 256-step cycle, so the pattern repeats every 32 rows.
    // The 16a term moves its phase as the amplitude changes from frame to frame.
    auto shift = static_cast<int32_t>(std::trunc(Sin256((8 * y + 16 * a) & 255) * 2 * a));
    // The clamp keeps the copy ranges below from running negative.
    shift = std::clamp(shift, -kWidth, kWidth);
    const uint16_t* source = picture.ScanLine(y);
    uint16_t* target = screen.ScanLine(y);
    if (shift >= 0) {
      // Shifted left: the last pixels are uncovered.
      std::copy(source + shift, source + kWidth, target);
      std::fill(target + kWidth - shift, target + kWidth, uint16_t{0});
    } else {
      // Shifted right: the first -shift pixels are uncovered.
      std::copy(source, source + kWidth + shift, target - shift);
      std::fill(target, target - shift, uint16_t{0});
    }
  }
}

void CrossFade(TGlimraBoard& screen, const TGlimraBoard& oldPicture, const TGlimraBoard& newPicture, int32_t i) {
  if (!IsScreenSized(screen) || !IsScreenSized(oldPicture) || !IsScreenSized(newPicture)) return;
  // h = 256 - trunc(i * 6.4), in whole numbers.
  const uint32_t h = static_cast<uint32_t>(256 - std::clamp(i, 0, 40) * 32 / 5);
  // The weights add up to 257. At frame 0 (h 256, g 1) the new channel adds less than 1 after the
  // shift, so the old picture comes through exactly. At frame 40 (h 0, g 257), n * 257 >> 8 is n
  // for any channel up to 63. At frame 20, h is 128 and g is 129.
  const uint32_t g = 257 - h;
  for (int32_t y = 0; y < kHeight; ++y) {
    const uint16_t* from = oldPicture.ScanLine(y);
    const uint16_t* to = newPicture.ScanLine(y);
    uint16_t* target = screen.ScanLine(y);
    for (int32_t x = 0; x < kWidth; ++x) {
      uint32_t o = from[x];
      uint32_t n = to[x];
      // Each 5-6-5 channel is blended on its own and put back in its place. No result passes the
      // channel's maximum, since 63 * 257 >> 8 is 63.
      uint32_t r = ((o >> 11) * h + (n >> 11) * g) >> 8;
      uint32_t gr = (((o >> 5) & 63) * h + ((n >> 5) & 63) * g) >> 8;
      uint32_t b = ((o & 31) * h + (n & 31) * g) >> 8;
      target[x] = static_cast<uint16_t>((r << 11) | (gr << 5) | b);
    }
  }
}

}  // namespace kelvast
