// The image subcommand: a game picture decoded by the player's own decoders and written back as PNG.
#include <cstdio>
#include <memory>
#include <string>

#include "ToolCommand.h"
#include "graphics/GlimraBitmap.h"
#include "platform/Screenshot.h"

namespace kelvast::tool {
namespace {

// Filled by the option parser. The callback's copy of the shared_ptr keeps the bound strings alive
// until it runs.
struct TImageArgs {
  std::string Input;
  std::string Output;
};

// Each name describes how the picture was stored. A value outside the three cases gives an empty
// name.
const char* FormatName(const TGlimraBitmap& bitmap) {
  switch (bitmap.PixelFormat) {
    case TGlimraPixelFormat::Indexed8: return "8-bit indexed";
    case TGlimraPixelFormat::IndexedPacked: return "indexed below 8 bits (no sheet can take it)";
    case TGlimraPixelFormat::Bgr24: return "24-bit truecolour (no sheet can take it)";
  }
  return "";
}

TToolCommandRegistration reg([](CLI::App& app) {
  auto args = std::make_shared<TImageArgs>();
  auto* sub = app.add_subcommand("image", "Decode a game image (PNG, KVZ or BMP, told by its first bytes) to a PNG");
  sub->add_option("FILE", args->Input, "The image to decode")->required();
  sub->add_option("OUT", args->Output, "The PNG file to write")->required();
  sub->callback([args] {
    TGlimraBitmap bitmap;
    // Errors from loading or writing are not caught here; they reach the tool's main, which prints
    // them.
    LoadImageFile(bitmap, args->Input);
    WriteBitmapPng(bitmap, args->Output);
    // For example, "out.png: 320 x 240, 8-bit indexed".
    std::printf("%s: %d x %d, %s\n", args->Output.c_str(), bitmap.Width, bitmap.Height, FormatName(bitmap));
  });
});

}  // namespace
}  // namespace kelvast::tool
