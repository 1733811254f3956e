// The decoder of KVZ images: "KVZ1", width and height, then one zlib stream of palette and pixels.
#pragma once

#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"

namespace kelvast {

inline constexpr const char* kInvalidKvzMessage = "Invalid KVZ Image";
inline constexpr const char* kZlibErrorMessage = "Zlib Error";

// Decodes from the reader's position (the magic) to the end of its data into an
// 8-bit bitmap. Compressed data that ends early leaves the rest zero: black
// palette entries, index 0 pixels.
void DecodeKvz(TGlimraBitmap& bitmap, TByteReader& stream);

// A decoded bitmap that loads itself from KVZ data.
class TGlimraKvz : public TGlimraBitmap {
 public:
  void LoadFromStream(TByteReader& stream) { DecodeKvz(*this, stream); }
};

}  // namespace kelvast
