// The SDL back end opens a real window and shows the board in it, checked on a capture of the X screen.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/GlimraDraw.h"

namespace kelvast {
namespace {

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

// An X display for the test: the one in DISPLAY, else a private Xvfb we start and stop.
class TXDisplay {
 public:
  TXDisplay() {
    const char* existing = std::getenv("DISPLAY");
    if (existing != nullptr && existing[0] != '\0') {
      name_ = existing;
      return;
    }
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    for (int number = 90; number < 160 && name_.empty(); ++number) {
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      std::string display = ":" + std::to_string(number);
      pid_t pid = fork();
      if (pid < 0) return;
      if (pid == 0) {
        std::string size = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        std::freopen("/dev/null", "w", stderr);
        execl("/usr/bin/Xvfb", "Xvfb", display.c_str(), "-screen", "0", size.c_str(), "-br", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int wait = 0; wait < 100; ++wait) {
        if (std::filesystem::exists(socket)) {
          server_ = pid;
          name_ = display;
          setenv("DISPLAY", display.c_str(), 1);
          return;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (display taken)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (name_.empty()) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }
  ~TXDisplay() {
    if (server_ > 0) {
      unsetenv("DISPLAY");
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }
  const std::string& Name() const { return name_; }
  bool Private() const { return server_ > 0; }

 private:
  std::string name_;
  pid_t server_ = -1;
};

struct TRgb {
  uint8_t R, G, B;
};

// Renderers widen 5 and 6-bit channels to 8 bits in slightly different ways
// (63 may become 252, 254 or 255).
bool Near(TRgb a, TRgb b) {
  auto close = [](int x, int y) { return x - y <= 8 && y - x <= 8; };
  return close(a.R, b.R) && close(a.G, b.G) && close(a.B, b.B);
}

// The whole X screen, through ImageMagick's import.
std::vector<TRgb> CaptureScreen(const std::string& display, int32_t& width, int32_t& height) {
  auto file = std::filesystem::temp_directory_path() / ("kelvast-capture-" + std::to_string(getpid()) + ".ppm");
  std::string command = "import -display " + display + " -window root -depth 8 " + file.string() + " 2>/dev/null";
  std::vector<TRgb> pixels;
  if (std::system(command.c_str()) != 0) return pixels;
  std::ifstream ppm(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  ppm >> magic >> width >> height >> maxValue;
  ppm.get();
  if (magic != "P6" || maxValue != 255 || width <= 0 || height <= 0) return pixels;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  ppm.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * 3));
  std::filesystem::remove(file);
  return pixels;
}

// Quarters of pure colours, far apart after any 5-6-5 to 8-8-8 conversion, and a one-pixel white frame so that the edges are checked too.
TRgb ExpectedAt(int32_t x, int32_t y) {
  if (x == 0 || y == 0 || x == 319 || y == 239) return {255, 255, 255};
  if (y < 120) return x < 160 ? TRgb{255, 0, 0} : TRgb{0, 255, 0};
  return x < 160 ? TRgb{0, 0, 255} : TRgb{255, 255, 0};
}

uint16_t Pixel(TRgb c) { return Pixel565(c.R >> 3, c.G >> 2, c.B >> 3); }

// Looks for the board, scaled by scale, anywhere on the screen.
bool ScreenShowsBoard(const std::vector<TRgb>& screen, int32_t width, int32_t height, int32_t scale,
                      std::string& where) {
  for (int32_t top = 0; top + 240 * scale <= height; ++top) {
    for (int32_t left = 0; left + 320 * scale <= width; ++left) {
      if (!Near(screen[static_cast<size_t>(top * width + left)], TRgb{255, 255, 255})) continue;
      bool all = true;
      for (int32_t y = 0; y < 240 * scale && all; ++y) {
        for (int32_t x = 0; x < 320 * scale; ++x) {
          if (!Near(screen[static_cast<size_t>((top + y) * width + left + x)], ExpectedAt(x / scale, y / scale))) {
            all = false;
            break;
          }
        }
      }
      if (all) {
        where = std::to_string(left) + "," + std::to_string(top);
        return true;
      }
    }
  }
  return false;
}

// Runs body in a child process that ends with _exit: the X and GL libraries,
// which SDL loads and unloads itself, leave allocations behind that the leak
// check could not attribute. The body's result comes back through a pipe.
std::string RunInChild(const std::function<std::string()>& body) {
  int channel[2];
  if (pipe(channel) != 0) return "cannot make a pipe";
  pid_t pid = fork();
  if (pid < 0) return "cannot fork";
  if (pid == 0) {
    close(channel[0]);
    std::string result;
    try {
      result = body();
    } catch (const std::exception& error) {
      result = std::string("error: ") + error.what();
    }
    size_t written = 0;
    while (written < result.size()) {
      ssize_t n = write(channel[1], result.data() + written, result.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(channel[1]);
    _exit(0);
  }
  close(channel[1]);
  std::string result;
  char buffer[512];
  ssize_t n;
  while ((n = read(channel[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result += " (the window process crashed)";
  return result;
}

constexpr const char* kSkip = "skip: ";

// "" when the board was found on the screen at each scale, else what went wrong.
std::string ShowBoardInWindow(const TXDisplay& x) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  std::unique_ptr<TDisplayBackEnd> backEnd;
  try {
    backEnd = CreateSdlBackEnd();
  } catch (const std::exception& error) {
    return std::string(kSkip) + "the X display " + x.Name() + " cannot be used: " + error.what();
  }
  TGlimraDraw display(std::move(backEnd));
  display.SetFrameRate(60);
  display.SetMaxLag(20);
  display.SetScreenMode(TScreenMode::smWindow);
  display.SetTitle("Kelvast window test");
  display.Start();
  for (int32_t y = 0; y < 240; ++y) {
    for (int32_t px = 0; px < 320; ++px) display.Board.ScanLine(y)[px] = Pixel(ExpectedAt(px, y));
  }
  std::string problems;
  for (int32_t scale : {1, 2}) {
    display.SetScreenZoom(scale == 2);
    for (int frame = 0; frame < 15; ++frame) {
      display.Present();
      display.WaitFrame();
    }
    int32_t width = 0, height = 0;
    auto screen = CaptureScreen(x.Name(), width, height);
    if (screen.empty()) return "the X screen could not be captured";
    std::string where;
    if (!ScreenShowsBoard(screen, width, height, scale, where)) {
      problems += "scale " + std::to_string(scale) + ": board not on the screen; ";
    } else if (x.Private()) {
      // Our own server has no window manager: the window sits centred.
      std::string centre = std::to_string((width - 320 * scale) / 2) + "," + std::to_string((height - 240 * scale) / 2);
      if (where != centre) problems += "scale " + std::to_string(scale) + ": board at " + where + ", not " + centre + "; ";
    }
  }
  if (display.TickCount() != 30) problems += "ticks " + std::to_string(display.TickCount());
  return problems;
}

TEST(SdlWindowTest, RealWindowShowsThePresentedBoard) {
  TXDisplay x;
  if (x.Name().empty()) GTEST_SKIP() << "no X display: DISPLAY is unset and Xvfb cannot be started";
  if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's import is missing";
  std::string result = RunInChild([&x] { return ShowBoardInWindow(x); });
  if (result.rfind(kSkip, 0) == 0) GTEST_SKIP() << result.substr(std::string(kSkip).size());
  EXPECT_EQ(result, "");
}

}  // namespace
}  // namespace kelvast
