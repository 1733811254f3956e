// The row loops of the three drawing modes: 64 pixels at a time with byte permutes where the processor has them,
// otherwise plain loops the compiler keeps tight.
#include "graphics/GlimraBlit.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kelvast {

namespace {

// Eight indices at a time as one 64-bit word, four pixels stored at a time.
uint64_t Load8(const uint8_t* src) {
  uint64_t word;
  std::memcpy(&word, src, sizeof word);
  return word;
}
uint64_t LookUp4(uint64_t indices, const uint16_t* table) {
  return uint64_t{table[indices & 255]} | (uint64_t{table[(indices >> 8) & 255]} << 16) |
         (uint64_t{table[(indices >> 16) & 255]} << 32) | (uint64_t{table[(indices >> 24) & 255]} << 48);
}
void Store8(uint16_t* dst, uint64_t indices, const uint16_t* table) {
  const uint64_t first = LookUp4(indices, table);
  const uint64_t second = LookUp4(indices >> 32, table);
  std::memcpy(dst, &first, sizeof first);
  std::memcpy(dst + 4, &second, sizeof second);
}
// Whether any of the eight bytes is zero.
bool HasZeroByte(uint64_t word) {
  return ((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) != 0;
}
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

void OpaqueRow(uint16_t* dst, const uint8_t* src, size_t count, const uint16_t* table) {
  size_t i = 0;
  if constexpr (kLittleEndian)
    for (; i + 8 <= count; i += 8) Store8(dst + i, Load8(src + i), table);
  for (; i < count; ++i) dst[i] = table[src[i]];
}

// Sprites hold long runs of index 0 and long runs without it: whole groups of
// eight are skipped or stored at once, mixed groups go pixel by pixel.
void TransparentRow(uint16_t* dst, const uint8_t* src, size_t count, const uint16_t* table) {
  size_t i = 0;
  if constexpr (kLittleEndian) {
    for (; i + 8 <= count; i += 8) {
      const uint64_t indices = Load8(src + i);
      if (indices == 0) continue;
      if (!HasZeroByte(indices)) {
        Store8(dst + i, indices, table);
        continue;
      }
      for (size_t k = i; k < i + 8; ++k)
        if (src[k]) dst[k] = table[src[k]];
    }
  }
  for (; i < count; ++i)
    if (src[i]) dst[i] = table[src[i]];
}

// Blue, red and green of a 5-6-5 pixel in bits 0, 16 and 32: room for each
// channel times 257 without touching the next.
constexpr uint64_t Spread(uint32_t pixel) {
  return (pixel & 0x001Fu) | (uint64_t{pixel & 0xF800u} << 5) | (uint64_t{pixel & 0x07E0u} << 27);
}
constexpr uint16_t Pack(uint64_t spread) {
  return static_cast<uint16_t>((spread & 0x1Fu) | ((spread >> 5) & 0xF800u) | ((spread >> 27) & 0x07E0u));
}
constexpr uint64_t kSpreadMask = 0x1Full | (0x1Full << 16) | (0x3Full << 32);

void BlendedRow(uint16_t* dst, const uint8_t* src, size_t count, const uint64_t* weighted, uint32_t alpha) {
  const uint64_t rest = 257 - alpha;
  for (size_t i = 0; i < count; ++i)
    if (src[i]) dst[i] = Pack(((weighted[src[i]] + Spread(dst[i]) * rest) >> 8) & kSpreadMask);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELVAST_WIDE_BLIT 1
#define KELVAST_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// Zero-masked forms with every lane live: the unmasked ones start from an
// "undefined" register that this compiler's headers warn about.
constexpr __mmask64 kAllLanes = ~__mmask64{0};
constexpr __mmask32 kAllWords = ~__mmask32{0};

// The order in which 64 indices are looked up so that interleaving the low and
// high bytes of each 128-bit lane gives pixels 0..31 in one register and
// 32..63 in the other: lane k holds pixels 8k..8k+7, then 32+8k..32+8k+7.
constexpr std::array<uint8_t, 64> kLookupOrder = [] {
  std::array<uint8_t, 64> order{};
  for (int p = 0; p < 64; ++p) {
    const int lane = p / 16, j = p % 16;
    order[static_cast<size_t>(p)] = static_cast<uint8_t>(j < 8 ? 8 * lane + j : 32 + 8 * lane + (j - 8));
  }
  return order;
}();

// Each 5-6-5 channel of 32 pixels becomes (s * a + d * (257 - a)) div 256; no
// sum passes 63 * 257, so 16-bit lanes hold it.
KELVAST_WIDE_TARGET inline __m512i Blend32(__m512i s, __m512i d, __m512i a, __m512i b) {
  const __m512i five = _mm512_set1_epi16(31);
  const __m512i six = _mm512_set1_epi16(63);
  const __m512i r = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(s, 11), a), _mm512_mullo_epi16(_mm512_srli_epi16(d, 11), b)),
      8);
  const __m512i g = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(s, 5), six), a),
                       _mm512_mullo_epi16(_mm512_and_si512(_mm512_srli_epi16(d, 5), six), b)),
      8);
  const __m512i bl = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(s, five), a), _mm512_mullo_epi16(_mm512_and_si512(d, five), b)),
      8);
  return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), bl);
}

template <TBlitMode Mode>
KELVAST_WIDE_TARGET void WideRow(const TBlitPen& pen, uint16_t* dst, const uint8_t* src, size_t count) {
  const __m512i low0 = _mm512_load_si512(pen.LowBytes), low1 = _mm512_load_si512(pen.LowBytes + 64);
  const __m512i low2 = _mm512_load_si512(pen.LowBytes + 128), low3 = _mm512_load_si512(pen.LowBytes + 192);
  const __m512i high0 = _mm512_load_si512(pen.HighBytes), high1 = _mm512_load_si512(pen.HighBytes + 64);
  const __m512i high2 = _mm512_load_si512(pen.HighBytes + 128), high3 = _mm512_load_si512(pen.HighBytes + 192);
  const __m512i order = _mm512_loadu_si512(kLookupOrder.data());
  const __m512i alpha = _mm512_set1_epi16(static_cast<int16_t>(pen.Alpha));
  const __m512i rest = _mm512_set1_epi16(static_cast<int16_t>(257 - pen.Alpha));
  for (size_t i = 0; i < count; i += 64) {
    const size_t n = std::min<size_t>(64, count - i);
    const __mmask64 live = n == 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const __m512i indices = _mm512_maskz_loadu_epi8(live, src + i);
    const __m512i ordered = _mm512_maskz_permutexvar_epi8(kAllLanes, order, indices);
    // Bit 7 of an index picks the upper half of the table; bits 0..6 the entry.
    const __mmask64 upper = _mm512_movepi8_mask(ordered);
    const __m512i low = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(low0, ordered, low1),
                                               _mm512_permutex2var_epi8(low2, ordered, low3));
    const __m512i high = _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(high0, ordered, high1),
                                                _mm512_permutex2var_epi8(high2, ordered, high3));
    __m512i first = _mm512_unpacklo_epi8(low, high);
    __m512i second = _mm512_unpackhi_epi8(low, high);
    __mmask64 drawn = live;
    if constexpr (Mode != TBlitMode::Opaque) drawn = _mm512_mask_test_epi8_mask(live, indices, indices);
    const auto drawnFirst = static_cast<__mmask32>(drawn);
    const auto drawnSecond = static_cast<__mmask32>(drawn >> 32);
    if constexpr (Mode == TBlitMode::Blended) {
      first = Blend32(first, _mm512_maskz_loadu_epi16(drawnFirst, dst + i), alpha, rest);
      second = Blend32(second, _mm512_maskz_loadu_epi16(drawnSecond, dst + i + 32), alpha, rest);
    }
    _mm512_mask_storeu_epi16(dst + i, drawnFirst, first);
    _mm512_mask_storeu_epi16(dst + i + 32, drawnSecond, second);
  }
}

// The colour table's low and high bytes, 32 entries per step.
KELVAST_WIDE_TARGET void SplitTable(TBlitPen& pen) {
  for (size_t i = 0; i < 256; i += 32) {
    const __m512i entries = _mm512_loadu_si512(pen.Table + i);
    _mm256_store_si256(reinterpret_cast<__m256i*>(pen.LowBytes + i), _mm512_maskz_cvtepi16_epi8(kAllWords, entries));
    _mm256_store_si256(reinterpret_cast<__m256i*>(pen.HighBytes + i),
                       _mm512_maskz_cvtepi16_epi8(kAllWords, _mm512_srli_epi16(entries, 8)));
  }
}

bool ProcessorHasWideBlit() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512vbmi");
}
#else
bool ProcessorHasWideBlit() { return false; }
#endif

// Rows shorter than this cost more to set up wide than to draw one by one.
constexpr size_t kWideRowMinimum = 16;

bool& WideBlitEnabled() {
  static bool enabled = ProcessorHasWideBlit();
  return enabled;
}

}  // namespace

bool WideBlitAvailable() { return ProcessorHasWideBlit(); }

void EnableWideBlit(bool enabled) { WideBlitEnabled() = enabled && ProcessorHasWideBlit(); }

TBlitPen PenFor(const TGlimraSheet& sheet) {
  TBlitPen pen;
  pen.Table = sheet.ColorTable().data();
  if (sheet.Opacity <= 254) {
    pen.Mode = TBlitMode::Blended;
    pen.Alpha = static_cast<uint32_t>(sheet.Opacity < 0 ? 0 : sheet.Opacity) + 1;
  } else {
    pen.Mode = sheet.Transparent ? TBlitMode::Transparent : TBlitMode::Opaque;
  }
#ifdef KELVAST_WIDE_BLIT
  pen.Wide = WideBlitEnabled();
  if (pen.Wide) SplitTable(pen);
#endif
  // Short rows take the plain loops even when the wide ones run.
  if (pen.Mode == TBlitMode::Blended)
    for (size_t i = 0; i < 256; ++i) pen.Weighted[i] = Spread(pen.Table[i]) * pen.Alpha;
  return pen;
}

void BlitRow(const TBlitPen& pen, uint16_t* dst, const uint8_t* src, size_t count) {
#ifdef KELVAST_WIDE_BLIT
  if (pen.Wide && count >= kWideRowMinimum) {
    switch (pen.Mode) {
      case TBlitMode::Blended: WideRow<TBlitMode::Blended>(pen, dst, src, count); return;
      case TBlitMode::Transparent: WideRow<TBlitMode::Transparent>(pen, dst, src, count); return;
      case TBlitMode::Opaque: WideRow<TBlitMode::Opaque>(pen, dst, src, count); return;
    }
  }
#endif
  switch (pen.Mode) {
    case TBlitMode::Blended: BlendedRow(dst, src, count, pen.Weighted, pen.Alpha); break;
    case TBlitMode::Transparent: TransparentRow(dst, src, count, pen.Table); break;
    case TBlitMode::Opaque: OpaqueRow(dst, src, count, pen.Table); break;
  }
}

}  // namespace kelvast
