// The reader of Windows BMP files: 8-bit palettised images for sheets, other depths decoded for the tool.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/GlimraBitmap.h"

namespace kelvast {

inline constexpr const char* kInvalidBmpMessage = "Bitmap image is not valid";

// Decodes a whole BMP file held in memory. 8-bit images (plain or RLE8) give
// 8-bit bitmaps with their palette; 1- and 4-bit images give IndexedPacked
// bitmaps; 16-, 24- and 32-bit images give 24-bit bitmaps. A header, palette,
// offset or row that points outside the data, an unknown depth or compression,
// or a size over the decoders' bounds throws EInvalidGraphic(kInvalidBmpMessage).
void DecodeBmp(TGlimraBitmap& bitmap, std::span<const uint8_t> data);

}  // namespace kelvast
