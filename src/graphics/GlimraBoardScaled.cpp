// Scaled sheet drawing onto a board: stretched, zoomed about a pivot, rotated, and wave-distorted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "graphics/GlimraBlit.h"
#include "graphics/GlimraSheet.h"

namespace kelvast {

namespace {

// Truncation and rounding of a double to an integer that cannot overflow
// later arithmetic; NaN counts as 0.
constexpr double kCoordinateLimit = 4611686018427387904.0;  // 2^62
int64_t TruncCoordinate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::trunc(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}
int32_t RoundToInt32(double v) {
  if (std::isnan(v)) return 0;
  v = std::nearbyint(v);  // to nearest, ties to even
  return static_cast<int32_t>(std::clamp(v, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

// The sheet range [first, last) of a source rectangle's side, limited to the sheet.
struct TSpan {
  int64_t First;
  int64_t Last;
};
TSpan SourceSpan(int32_t from, int32_t to, int32_t size) {
  return TSpan{std::max<int64_t>(from, 0), std::min<int64_t>(to, size)};
}

template <TBlitMode Mode>
void RotateRow(const TBlitPen& pen, uint16_t* dst, int32_t count, const TGlimraSheet& sheet, uint32_t u, uint32_t v,
               uint32_t du, uint32_t dv, TSpan columns, TSpan rows) {
  for (int32_t i = 0; i < count; ++i, u += du, v += dv) {
    const int64_t sx = u >> 16;
    const int64_t sy = v >> 16;
    if (sx < columns.First || sx >= columns.Last || sy < rows.First || sy >= rows.Last) continue;
    const uint8_t c = sheet.ScanLine(static_cast<int32_t>(sy))[sx];
    if constexpr (Mode == TBlitMode::Opaque) {
      dst[i] = pen.Table[c];
    } else if constexpr (Mode == TBlitMode::Transparent) {
      if (c) dst[i] = pen.Table[c];
    } else {
      if (c) dst[i] = BlendPixel(pen.Table[c], dst[i], pen.Alpha);
    }
  }
}

// Runs [First, Last) of pixels along a rotated row.
struct TRun {
  int64_t First;
  int64_t Last;
};
constexpr size_t kMaxRuns = 8;
struct TRuns {
  std::array<TRun, kMaxRuns> Items;
  size_t Count = 0;
};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t CeilDiv(int64_t a, int64_t b) { return -FloorDiv(-a, b); }

// The pixels i in [0, n) whose coordinate, the high 16 bits of the 32-bit sum
// start + i * step read as unsigned, lies in span: one run for every 2^32
// window the unwrapped sum passes through, in order of i. False when the sum
// passes through so many windows (a tiny zoom) that pixel-by-pixel is simpler.
bool InsideRuns(uint32_t start, uint32_t step, int64_t n, TSpan span, TRuns& runs) {
  constexpr int64_t kWindow = int64_t{1} << 32;
  const int64_t u0 = start;
  const int64_t s = static_cast<int32_t>(step);
  const int64_t low = span.First << 16;
  const int64_t high = std::min<int64_t>(span.Last, 65536) << 16;
  runs.Count = 0;
  if (s == 0) {
    if (u0 >= low && u0 < high) runs.Items[runs.Count++] = TRun{0, n};
    return true;
  }
  const int64_t end = u0 + (n - 1) * s;
  const int64_t kLow = FloorDiv(std::min(u0, end), kWindow);
  const int64_t kHigh = FloorDiv(std::max(u0, end), kWindow);
  if (kHigh - kLow + 1 > static_cast<int64_t>(kMaxRuns)) return false;
  for (int64_t w = 0; w <= kHigh - kLow; ++w) {
    // Growing sums meet the windows upward, shrinking ones downward.
    const int64_t k = s > 0 ? kLow + w : kHigh - w;
    const int64_t from = k * kWindow + low;
    const int64_t to = k * kWindow + high;
    int64_t a, b;
    if (s > 0) {
      a = CeilDiv(from - u0, s);
      b = CeilDiv(to - u0, s);
    } else {
      a = FloorDiv(u0 - to, -s) + 1;
      b = FloorDiv(u0 - from, -s) + 1;
    }
    a = std::max<int64_t>(a, 0);
    b = std::min<int64_t>(b, n);
    if (a < b) runs.Items[runs.Count++] = TRun{a, b};
  }
  return true;
}

// Whether pixel i of a rotated row lies inside both spans.
bool InsideAt(uint32_t u, uint32_t v, uint32_t du, uint32_t dv, int64_t i, TSpan columns, TSpan rows) {
  const int64_t sx = static_cast<uint32_t>(u + static_cast<uint32_t>(i) * du) >> 16;
  const int64_t sy = static_cast<uint32_t>(v + static_cast<uint32_t>(i) * dv) >> 16;
  return sx >= columns.First && sx < columns.Last && sy >= rows.First && sy < rows.Last;
}

// Draws one rotated row: the pixels inside the source rectangle are found as
// runs, gathered and drawn with the row loops. Returns false, drawing nothing,
// when the runs cannot be listed or do not check out at their ends.
bool RotateRowInRuns(const TBlitPen& pen, uint16_t* dst, int64_t count, const TGlimraSheet& sheet, uint32_t u,
                     uint32_t v, uint32_t du, uint32_t dv, TSpan columns, TSpan rows, std::vector<uint8_t>& indices) {
  TRuns across, down;
  if (!InsideRuns(u, du, count, columns, across) || !InsideRuns(v, dv, count, rows, down)) return false;
  TRuns both;
  for (size_t a = 0, b = 0; a < across.Count && b < down.Count;) {
    const int64_t first = std::max(across.Items[a].First, down.Items[b].First);
    const int64_t last = std::min(across.Items[a].Last, down.Items[b].Last);
    if (first < last) {
      if (both.Count == kMaxRuns) return false;
      both.Items[both.Count++] = TRun{first, last};
    }
    if (across.Items[a].Last < down.Items[b].Last) ++a; else ++b;
  }
  for (size_t r = 0; r < both.Count; ++r) {
    const TRun run = both.Items[r];
    const bool edgesInside = InsideAt(u, v, du, dv, run.First, columns, rows) &&
                             InsideAt(u, v, du, dv, run.Last - 1, columns, rows) &&
                             (run.First == 0 || !InsideAt(u, v, du, dv, run.First - 1, columns, rows)) &&
                             (run.Last == count || !InsideAt(u, v, du, dv, run.Last, columns, rows));
    if (!edgesInside) return false;
  }
  for (size_t r = 0; r < both.Count; ++r) {
    const TRun run = both.Items[r];
    uint32_t su = u + static_cast<uint32_t>(run.First) * du;
    uint32_t sv = v + static_cast<uint32_t>(run.First) * dv;
    const auto length = static_cast<size_t>(run.Last - run.First);
    const uint8_t* pixels = sheet.Pixels().data();
    const auto width = static_cast<size_t>(sheet.Width());
    for (size_t i = 0; i < length; ++i, su += du, sv += dv) indices[i] = pixels[(sv >> 16) * width + (su >> 16)];
    BlitRow(pen, dst + run.First, indices.data(), length);
  }
  return true;
}

}  // namespace

void TGlimraBoard::StretchDraw(const TRect& destRect, TGlimraSheet& sheet, const TRect& srcRect) {
  const int64_t srcW = int64_t{srcRect.Right} - srcRect.Left;
  const int64_t srcH = int64_t{srcRect.Bottom} - srcRect.Top;
  const int64_t destW = int64_t{destRect.Right} - destRect.Left;
  const int64_t destH = int64_t{destRect.Bottom} - destRect.Top;
  if (destW == srcW && destH == srcH) {
    Draw(destRect.Left, destRect.Top, sheet, srcRect);
    return;
  }
  if (srcW <= 0 || srcH <= 0 || destW <= 0 || destH <= 0) return;

  // Sampling uses the unclipped rectangles; clipping keeps the destination
  // pixels that lie on the board and whose sample lies on the sheet. The maps
  // are monotonic, so what is kept is one run of columns and one of rows.
  auto buildMap = [](int64_t destFrom, int64_t destTo, int64_t boardSize, int64_t srcFrom, int64_t srcSize,
                     int64_t destSize, int64_t sheetSize, int64_t& first, std::vector<int32_t>& map) {
    first = std::max<int64_t>(destFrom, 0);
    const int64_t last = std::min<int64_t>(destTo, boardSize);
    map.clear();
    // Both spans may reach 2^32: beyond 2^31 the product is taken in 128 bits.
    const bool narrow = srcSize < (int64_t{1} << 31) && last - destFrom < (int64_t{1} << 31);
    for (int64_t d = first; d < last; ++d) {
      const int64_t s = narrow ? srcFrom + (d - destFrom) * srcSize / destSize
                               : static_cast<int64_t>(srcFrom + static_cast<__int128>(d - destFrom) * srcSize / destSize);
      if (s < 0) {
        ++first;
        continue;
      }
      if (s >= sheetSize) break;
      map.push_back(static_cast<int32_t>(s));
    }
  };
  int64_t firstX = 0, firstY = 0;
  std::vector<int32_t> columnMap, rowMap;
  buildMap(destRect.Left, destRect.Right, width_, srcRect.Left, srcW, destW, sheet.Width(), firstX, columnMap);
  if (columnMap.empty()) return;
  buildMap(destRect.Top, destRect.Bottom, height_, srcRect.Top, srcH, destH, sheet.Height(), firstY, rowMap);
  if (rowMap.empty()) return;

  sheet.SetBrightness(Brightness);
  const TBlitPen pen = PenFor(sheet);
  const size_t count = columnMap.size();
  // Unscaled across: the sheet row itself is the row of indices.
  const bool straight = srcW == destW;
  std::vector<uint8_t> indices(straight ? 0 : count);
  int32_t gatheredRow = -1;
  for (size_t k = 0; k < rowMap.size(); ++k) {
    uint16_t* dst = ScanLine(static_cast<int32_t>(firstY) + static_cast<int32_t>(k)) + firstX;
    // An opaque row that repeats the sheet row above it repeats its pixels too.
    if (pen.Mode == TBlitMode::Opaque && k > 0 && rowMap[k] == rowMap[k - 1]) {
      std::memcpy(dst, dst - width_, count * sizeof(uint16_t));
      continue;
    }
    const uint8_t* src = sheet.ScanLine(rowMap[k]);
    if (straight) {
      BlitRow(pen, dst, src + columnMap[0], count);
      continue;
    }
    if (rowMap[k] != gatheredRow) {
      for (size_t i = 0; i < count; ++i) indices[i] = src[columnMap[i]];
      gatheredRow = rowMap[k];
    }
    BlitRow(pen, dst, indices.data(), count);
  }
}

void TGlimraBoard::DrawZoom(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox, int32_t oy,
                            double zoom) {
  if (zoom == 1.0) {
    Draw(RoundToInt32(static_cast<double>(x) - ox), RoundToInt32(static_cast<double>(y) - oy), sheet, srcRect);
    return;
  }
  StretchDraw(TRect(RoundToInt32(x - ox * zoom), RoundToInt32(y - oy * zoom), RoundToInt32(x + ox * zoom),
                    RoundToInt32(y + oy * zoom)),
              sheet, srcRect);
}

void TGlimraBoard::DrawRotate(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox,
                              int32_t oy, int32_t angle, double zoom) {
  if (!(zoom > 0)) return;
  const double s = Sin256(angle);
  const double c = Cos256(angle);
  const double w = static_cast<double>(srcRect.Right) - srcRect.Left;
  const double h = static_cast<double>(srcRect.Bottom) - srcRect.Top;

  // The turned rectangle's corners bound the rows and columns worth visiting.
  const int64_t tlX = TruncCoordinate(x - zoom * (ox * c - oy * s));
  const int64_t tlY = TruncCoordinate(y - zoom * (ox * s + oy * c));
  const int64_t trX = TruncCoordinate(tlX + w * c * zoom);
  const int64_t trY = TruncCoordinate(tlY + w * s * zoom);
  const int64_t blX = TruncCoordinate(tlX - h * s * zoom);
  const int64_t blY = TruncCoordinate(tlY + h * c * zoom);
  const int64_t brX = TruncCoordinate(blX + w * c * zoom);
  const int64_t brY = TruncCoordinate(blY + w * s * zoom);
  const int64_t x0 = std::max<int64_t>(std::min({tlX, trX, blX, brX}), 0);
  const int64_t x1 = std::min<int64_t>(std::max({tlX, trX, blX, brX}), width_);
  const int64_t y0 = std::max<int64_t>(std::min({tlY, trY, blY, brY}), 0);
  const int64_t y1 = std::min<int64_t>(std::max({tlY, trY, blY, brY}), height_);
  if (x0 >= x1 || y0 >= y1) return;

  // Inverse mapping in 16.16 fixed point; the sums wrap in 32 bits and the
  // integer parts are read as unsigned, so a point left of or above the
  // rectangle is never mistaken for a point inside it.
  const uint32_t du = static_cast<uint32_t>(TruncCoordinate(65536 * c / zoom));
  const uint32_t dv = static_cast<uint32_t>(TruncCoordinate(-65536 * s / zoom));
  // The source rectangle, limited to the sheet so no point outside it is read.
  const TSpan columns = SourceSpan(srcRect.Left, srcRect.Right, sheet.Width());
  const TSpan rows = SourceSpan(srcRect.Top, srcRect.Bottom, sheet.Height());
  if (columns.First >= columns.Last || rows.First >= rows.Last) return;

  sheet.SetBrightness(Brightness);
  const TBlitPen pen = PenFor(sheet);
  const double left = double(x0) - x;
  std::vector<uint8_t> indices(static_cast<size_t>(x1 - x0));
  for (int64_t row = y0; row < y1; ++row) {
    const double down = double(row) - y;
    const uint32_t u = static_cast<uint32_t>(
        TruncCoordinate(((left * c + down * s) / zoom + srcRect.Left + ox) * 65536));
    const uint32_t v = static_cast<uint32_t>(
        TruncCoordinate(((-left * s + down * c) / zoom + srcRect.Top + oy) * 65536));
    uint16_t* dst = ScanLine(static_cast<int32_t>(row)) + x0;
    const int32_t count = static_cast<int32_t>(x1 - x0);
    if (RotateRowInRuns(pen, dst, count, sheet, u, v, du, dv, columns, rows, indices)) continue;
    switch (pen.Mode) {
      case TBlitMode::Opaque:
        RotateRow<TBlitMode::Opaque>(pen, dst, count, sheet, u, v, du, dv, columns, rows);
        break;
      case TBlitMode::Transparent:
        RotateRow<TBlitMode::Transparent>(pen, dst, count, sheet, u, v, du, dv, columns, rows);
        break;
      case TBlitMode::Blended:
        RotateRow<TBlitMode::Blended>(pen, dst, count, sheet, u, v, du, dv, columns, rows);
        break;
    }
  }
}

void TGlimraBoard::DrawWave(int32_t x, int32_t y, TGlimraSheet& sheet, const TRect& srcRect, int32_t ox, int32_t oy,
                            int32_t amplitude, int32_t period, int32_t phase, double zoom) {
  if (period <= 0) return;
  // Zoomed sizes reach 2^62 (TruncCoordinate's bound); their sums and
  // products with source sizes are taken in 128 bits so none can overflow.
  using TWide = __int128;
  const int64_t srcW = int64_t{srcRect.Right} - srcRect.Left;
  const int64_t srcH = int64_t{srcRect.Bottom} - srcRect.Top;
  const TWide halfW = TruncCoordinate(ox * zoom);
  const TWide halfH = TruncCoordinate(oy * zoom);
  const TWide left = x - halfW;
  const TWide top = y - halfH;
  const TWide right = x + halfW;
  const TWide bottom = y + halfH;
  const TWide destW = TruncCoordinate(srcW * zoom);
  const TWide spanW = right - left;
  const TWide spanH = bottom - top;
  // A pivot that zooms to nothing leaves no span to map columns or rows over.
  if (srcW <= 0 || srcH <= 0 || destW <= 0 || spanW <= 0 || spanH <= 0) return;

  // Vertical clipping only, each side shrinking the other in proportion.
  TWide srcTop = srcRect.Top, srcBottom = srcRect.Bottom, destTop = top, destBottom = bottom;
  if (srcTop < 0) destTop += -srcTop * spanH / srcH, srcTop = 0;
  if (srcBottom > sheet.Height()) destBottom -= (srcBottom - sheet.Height()) * spanH / srcH, srcBottom = sheet.Height();
  if (destTop < 0) srcTop += -destTop * srcH / spanH, destTop = 0;
  if (destBottom > height_) srcBottom -= (destBottom - height_) * srcH / spanH, destBottom = height_;
  const TWide clippedSrcH = srcBottom - srcTop;
  const TWide clippedDestH = destBottom - destTop;
  if (clippedSrcH <= 0 || clippedDestH <= 0) return;

  sheet.SetBrightness(Brightness);
  const TBlitPen pen = PenFor(sheet);
  // The column map srcRect.Left + min(srcW - 1, srcW * i div spanW) only
  // grows with i, so the columns that lie on the sheet are one run
  // [validFirst, validLast), found once by bisection.
  const auto columnAt = [&](TWide i) {
    return srcRect.Left + std::min<TWide>(srcW - 1, srcW * i / spanW);
  };
  const auto firstReaching = [&](TWide column) {  // the first i whose column is at least `column`
    TWide low = 0, high = destW;
    while (low < high) {
      const TWide middle = low + (high - low) / 2;
      if (columnAt(middle) >= column) high = middle; else low = middle + 1;
    }
    return low;
  };
  const TWide validFirst = firstReaching(0);
  const TWide validLast = firstReaching(sheet.Width());

  std::vector<uint8_t> indices(static_cast<size_t>(width_));
  const auto stepWhole = static_cast<int64_t>(srcW / spanW);
  const auto stepPart = static_cast<int64_t>(srcW % spanW);
  // Below this span the stepping sums stay within 64 bits.
  constexpr TWide kStepLimit = TWide{1} << 62;
  for (int64_t j = 0; j < clippedDestH; ++j) {
    const TWide mapped = std::min<TWide>(clippedSrcH - 1, srcH * (j + destTop - top) / spanH - (srcTop - srcRect.Top));
    const TWide sheetRow = mapped + srcTop;
    if (sheetRow < 0) continue;
    const auto wave = static_cast<int64_t>((j * 256 * clippedSrcH) / clippedDestH / period + phase);
    const int64_t offset = TruncCoordinate(Sin256(static_cast<int32_t>(wave & 255)) * amplitude * zoom);
    // Columns are cut per row, after the shift, and to the sheet.
    const TWide first = std::max<TWide>({0, -left - offset, validFirst});
    const TWide last = std::min<TWide>({destW, width_ - left - offset, validLast});
    if (first >= last) continue;
    const auto count = static_cast<size_t>(last - first);
    uint16_t* dst = ScanLine(static_cast<int32_t>(destTop + j)) + static_cast<ptrdiff_t>(left + offset + first);
    const uint8_t* src = sheet.ScanLine(static_cast<int32_t>(sheetRow));

    // Unscaled across and short of the last column: the sheet row is the row of indices.
    if (srcW == spanW && last <= srcW) {
      BlitRow(pen, dst, src + srcRect.Left + static_cast<ptrdiff_t>(first), count);
      continue;
    }
    if (spanW > kStepLimit) {
      // Absurd zooms: one division per pixel, all in 128 bits.
      for (size_t i = 0; i < count; ++i)
        indices[i] = src[static_cast<int64_t>(srcRect.Left + std::min<TWide>(srcW - 1, srcW * (first + TWide(i)) / spanW))];
      BlitRow(pen, dst, indices.data(), count);
      continue;
    }
    // The column map by stepping: srcW * i div spanW without a division per
    // pixel. Past srcW the map stays at its last column, so the start may be cut there.
    const auto span = static_cast<int64_t>(spanW);
    auto whole = static_cast<int64_t>(std::min<TWide>(srcW * first / spanW, srcW));
    auto part = static_cast<int64_t>(srcW * first % spanW);
    const uint8_t* rowStart = src + srcRect.Left;
    for (size_t i = 0; i < count; ++i) {
      indices[i] = rowStart[std::min(srcW - 1, whole)];
      whole += stepWhole;
      part += stepPart;
      const bool carry = part >= span;
      whole += carry;
      part -= carry ? span : 0;
    }
    BlitRow(pen, dst, indices.data(), count);
  }
}

}  // namespace kelvast
