// The decoder of PNG images: 8-bit indexed and 8-bit truecolour, not interlaced.
#pragma once

#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"

namespace kelvast {

inline constexpr const char* kInvalidPngMessage = "Invalid PNG Image";
inline constexpr const char* kUnsupportedPngMessage = "Unsupported PNG Image";

// Decodes from the reader's position (the signature) to IEND. Indexed images
// become 8-bit bitmaps with a 256-entry palette, truecolour ones 24-bit bitmaps
// in blue, green, red order. Chunks other than IHDR, PLTE, IDAT and IEND are
// skipped; CRCs are not checked.
void DecodePng(TGlimraBitmap& bitmap, TByteReader& stream);

// A decoded bitmap that loads itself from PNG data.
class TGlimraPng : public TGlimraBitmap {
 public:
  void LoadFromStream(TByteReader& stream) { DecodePng(*this, stream); }
};

}  // namespace kelvast
