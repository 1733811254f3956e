// The real player in a window: a private Xvfb server, the player started on it, and the X
// screen captured at the moment the player writes its --screenshot of a frame.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvast::scenario {

// 8-bit RGB pixels, row by row.
struct TRgbImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;  // 3 bytes a pixel
  bool Empty() const { return Pixels.empty(); }
  const uint8_t* At(int32_t x, int32_t y) const { return &Pixels[(static_cast<size_t>(y) * Width + x) * 3]; }
};

// An Xvfb server of its own, started on a free display number and stopped at the end.
class TXServer {
 public:
  TXServer(int32_t width, int32_t height);
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // Empty when Xvfb is missing or would not start; WhyNot() says which.
  const std::string& Display() const { return display_; }
  const std::string& WhyNot() const { return whyNot_; }
  // The whole screen through ImageMagick's import; empty when it fails.
  TRgbImage Capture() const;

 private:
  std::string display_;
  std::string whyNot_;
  pid_t server_ = -1;
};

// What a windowed run gave: the X screen while the frame of the screenshot was up, and
// the player's own screenshot of that frame.
struct TWindowRun {
  std::string Problem;  // empty when both pictures were taken
  TRgbImage Screen;
  TRgbImage Screenshot;
  std::string Output;   // the player's stdout and stderr
};

// Runs the player on `server` with these arguments plus "--screenshot FRAME:<file>".
// When the player closes the file the process is stopped, the X screen is captured and
// the player goes on to its end.
TWindowRun RunInWindow(const TXServer& server, const std::vector<std::string>& arguments, int64_t frame,
                       const std::filesystem::path& workFolder);

// A PNG file decoded to RGB; empty when it cannot be read.
TRgbImage ReadPng(const std::filesystem::path& path);

// Where the board shows on the screen: the scale (1..4) and top-left corner at which the
// screen holds `board` enlarged, every pixel within 8 of the screenshot's channel values
// (5-6-5 colours widen to 8 bits differently in the X server). Scale 0 when nowhere.
struct TBoardPlace {
  int32_t Scale = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int64_t Mismatches = 0;  // of the best place tried
};
TBoardPlace FindBoard(const TRgbImage& screen, const TRgbImage& board);

}  // namespace kelvast::scenario
