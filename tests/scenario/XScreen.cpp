// A private X server for windowed runs of the player, and the X screen captured while the frame of a screenshot is up.
#include "XScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "Scenario.h"
#include "data/Stream.h"
#include "graphics/GlimraBitmap.h"
#include "graphics/GlimraPng.h"

namespace kelvast::scenario {

namespace fs = std::filesystem;

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// A P6 PPM file as written by ImageMagick with -depth 8.
TRgbImage ReadPpm(const fs::path& path) {
  TRgbImage image;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.Width >> image.Height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255 || image.Width <= 0 || image.Height <= 0 || image.Width > 8192 ||
      image.Height > 8192)
    return {};
  image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3);
  in.read(reinterpret_cast<char*>(image.Pixels.data()), static_cast<std::streamsize>(image.Pixels.size()));
  if (!in) return {};
  return image;
}

bool Near(const uint8_t* a, const uint8_t* b) {
  for (int c = 0; c < 3; ++c)
    if (a[c] - b[c] > 8 || b[c] - a[c] > 8) return false;
  return true;
}

// Pixels of the screen that differ from the board enlarged by scale at (left, top);
// stops counting past `limit`.
int64_t Mismatches(const TRgbImage& screen, const TRgbImage& board, int32_t scale, int32_t left, int32_t top,
                   int64_t limit) {
  int64_t count = 0;
  for (int32_t y = 0; y < board.Height * scale; ++y) {
    for (int32_t x = 0; x < board.Width * scale; ++x) {
      if (Near(screen.At(left + x, top + y), board.At(x / scale, y / scale))) continue;
      if (++count > limit) return count;
    }
  }
  return count;
}

}  // namespace

TXServer::TXServer(int32_t width, int32_t height) {
  if (access(kXvfb, X_OK) != 0) {
    whyNot_ = "Xvfb is not installed (package xvfb)";
    return;
  }
  // The server picks a free display number itself and writes it to the pipe once it
  // accepts connections, so tests running side by side never share one.
  int channel[2];
  if (pipe(channel) != 0) {
    whyNot_ = "cannot make a pipe";
    return;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(channel[0]);
    close(channel[1]);
    whyNot_ = "cannot fork";
    return;
  }
  if (pid == 0) {
    close(channel[0]);
    std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(channel[1]);
    int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execl(kXvfb, "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", size.c_str(), "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(channel[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
    pollfd poller{channel[0], POLLIN, 0};
    if (poll(&poller, 1, 100) <= 0) continue;
    char buffer[16];
    ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the server ended without a display
    number.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    whyNot_ = "Xvfb would not start";
    return;
  }
  server_ = pid;
  display_ = ":" + number;
}

TXServer::~TXServer() {
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

TRgbImage TXServer::Capture() const {
  fs::path file = fs::temp_directory_path() / ("kelvast-xscreen-" + std::to_string(getpid()) + ".ppm");
  std::string output;
  int code = RunCommand("import -display " + Quote(display_) + " -window root -depth 8 " + Quote(file.string()), output);
  TRgbImage image = code == 0 ? ReadPpm(file) : TRgbImage{};
  fs::remove(file);
  return image;
}

TRgbImage ReadPng(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return {};
  TGlimraBitmap bitmap;
  try {
    TByteReader reader(bytes);
    DecodePng(bitmap, reader);
  } catch (const std::exception&) {
    return {};
  }
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return {};
  TRgbImage image{bitmap.Width, bitmap.Height, {}};
  image.Pixels.reserve(static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height) * 3);
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    const uint8_t* row = bitmap.ScanLine(y);
    for (int32_t x = 0; x < bitmap.Width; ++x) {
      // The decoder keeps truecolour rows in blue, green, red order.
      image.Pixels.push_back(row[3 * x + 2]);
      image.Pixels.push_back(row[3 * x + 1]);
      image.Pixels.push_back(row[3 * x]);
    }
  }
  return image;
}

TWindowRun RunInWindow(const TXServer& server, const std::vector<std::string>& arguments, int64_t frame,
                       const fs::path& workFolder) {
  TWindowRun run;
  fs::create_directories(workFolder);
  const std::string shotName = "frame-" + std::to_string(frame) + ".png";
  const fs::path shot = workFolder / shotName, log = workFolder / "player.log";
  fs::remove(shot);

  // Told as soon as the screenshot is in place, while that frame is still on the screen: the player
  // writes a temporary file and renames it to the screenshot's name.
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, workFolder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    if (watch >= 0) close(watch);
    run.Problem = "inotify is not available";
    return run;
  }

  std::vector<std::string> words{PlayerPath()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.push_back("--screenshot");
  words.push_back(std::to_string(frame) + ":" + shot.string());
  pid_t pid = fork();
  if (pid < 0) {
    close(watch);
    run.Problem = "cannot fork";
    return run;
  }
  if (pid == 0) {
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The X and GL libraries SDL loads and unloads leave allocations behind that a
    // sanitized player's leak check cannot attribute; its headless runs stay checked.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string options = asan != nullptr && asan[0] != '\0' ? std::string(asan) + ":detect_leaks=0" : "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }

  // Real time: the frame comes about frame / 60 seconds after the start; a loaded machine gets a minute more.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60 + frame / 60);
  bool written = false;
  int status = 0;
  bool exited = false;
  while (!written && std::chrono::steady_clock::now() < deadline) {
    pollfd poller{watch, POLLIN, 0};
    if (poll(&poller, 1, 20) > 0) {
      alignas(inotify_event) char buffer[4096];
      ssize_t length = read(watch, buffer, sizeof buffer);
      for (ssize_t at = 0; at < length;) {
        auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && shotName == event->name) written = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    if (written) {
      kill(pid, SIGSTOP);
      run.Screen = server.Capture();
      kill(pid, SIGCONT);
    } else if (waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      break;
    }
  }
  close(watch);
  if (!exited) {
    if (!written) kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
  }
  std::ifstream in(log);
  run.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!written) {
    run.Problem = exited ? "the player ended before frame " + std::to_string(frame) : "frame " + std::to_string(frame) + " never came";
    return run;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) run.Problem = "the player failed";
  run.Screenshot = ReadPng(shot);
  if (run.Screen.Empty()) run.Problem = "the X screen could not be captured";
  else if (run.Screenshot.Empty()) run.Problem = "the screenshot could not be read";
  return run;
}

TBoardPlace FindBoard(const TRgbImage& screen, const TRgbImage& board) {
  TBoardPlace best;
  best.Mismatches = -1;
  if (screen.Empty() || board.Empty()) return best;
  for (int32_t scale = 1; scale <= 4; ++scale) {
    if (board.Width * scale > screen.Width || board.Height * scale > screen.Height) break;
    // A window without a window manager, and a letterboxed full screen, sit in the middle.
    int32_t left = (screen.Width - board.Width * scale) / 2, top = (screen.Height - board.Height * scale) / 2;
    int64_t count = Mismatches(screen, board, scale, left, top, INT64_MAX);
    if (count == 0) return {scale, left, top, 0};
    if (best.Mismatches < 0 || count < best.Mismatches) best = {0, left, top, count};
  }
  // Anywhere else on the screen (a window manager may have placed the window).
  for (int32_t scale = 1; scale <= 4; ++scale) {
    for (int32_t top = 0; top + board.Height * scale <= screen.Height; ++top)
      for (int32_t left = 0; left + board.Width * scale <= screen.Width; ++left)
        if (Mismatches(screen, board, scale, left, top, 0) == 0) return {scale, left, top, 0};
  }
  return best;
}

}  // namespace kelvast::scenario
