// The display back end on SDL2: a 320 x 240 window (or doubled), desktop full screen integer-scaled, keys and pads.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "data/Errors.h"
#include "graphics/GlimraSheet.h"
#include "platform/DisplayBackEnd.h"
#include "platform/KeyCodes.h"
#include "platform/MultiInput.h"
#include "platform/SdlPad.h"

namespace kelvast {

// The portable key codes must equal SDL's keycodes, because PumpEvents passes keysym.sym through
// as TKeyEvent::Key without conversion; the build stops if any of them differs.
static_assert(kKeyF4 == SDLK_F4 && kKeyF5 == SDLK_F5 && kKeyF9 == SDLK_F9 && kKeyF10 == SDLK_F10 &&
              kKeyF12 == SDLK_F12);
static_assert(kKeyReturn == SDLK_RETURN && kKeyEscape == SDLK_ESCAPE && kKeySpace == SDLK_SPACE &&
              kKeyComma == SDLK_COMMA && kKeyZ == SDLK_z && kKeyJ == SDLK_j);
static_assert(kKeyDown == SDLK_DOWN && kKeyLeft == SDLK_LEFT && kKeyRight == SDLK_RIGHT && kKeyUp == SDLK_UP);
static_assert(kKeyKeypad2 == SDLK_KP_2 && kKeyKeypad4 == SDLK_KP_4 && kKeyKeypad6 == SDLK_KP_6 &&
              kKeyKeypad8 == SDLK_KP_8 && kKeyKeypad0 == SDLK_KP_0 && kKeyKeypadEnter == SDLK_KP_ENTER &&
              kKeyInsert == SDLK_INSERT);
static_assert(kKeyLeftAlt == SDLK_LALT && kKeyRightAlt == SDLK_RALT && kKeyLeftShift == SDLK_LSHIFT &&
              kKeyRightShift == SDLK_RSHIFT && kKeyLeftCtrl == SDLK_LCTRL && kKeyRightCtrl == SDLK_RCTRL);

namespace {

// Owns the window, renderer and streaming texture: PumpEvents turns SDL events into sink calls,
// Present uploads a 5-6-5 board into the texture, and Redraw repaints the last uploaded picture.
class TSdlBackEnd final : public TDisplayBackEnd {
 public:
  TSdlBackEnd();
  ~TSdlBackEnd() override;

  double Milliseconds() override;
  void Sleep(double milliseconds) override;
  void IdleUntil(double milliseconds) override;
  void PumpEvents(TDisplayEventSink& sink) override;
  void WaitForEvent() override { SDL_WaitEventTimeout(nullptr, 100); }
  bool IsActive() const override { return active_; }
  void Present(const TGlimraBoard& board) override;
  void ApplyScreenMode(TScreenMode mode, bool zoom) override;
  void SetTitle(const std::string& utf8Title) override { SDL_SetWindowTitle(window_, utf8Title.c_str()); }
  bool HasWindow() const override { return true; }
  void ShowMessage(const std::string& utf8Caption, const std::string& utf8Text) override;

 private:
  void Redraw();
  uint16_t MouseButtons() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int32_t textureWidth_ = 0;
  int32_t textureHeight_ = 0;
  // Whether the game-controller subsystem opened; only then is it shut down again.
  bool controllers_ = false;
  // Starts true; PumpEvents reports only real flips of focus to the sink.
  bool active_ = true;
  bool mouseLeft_ = false;
  bool mouseRight_ = false;
  TSdlPads pads_;
  // Zero point of Milliseconds, taken when the back end is constructed.
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

TSdlBackEnd::TSdlBackEnd() {
  // Nearest-neighbour scaling keeps the pixels square and sharp.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Video is required; a failed controller subsystem is only recorded in controllers_ and does not
  // stop start-up.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw EKelvastError(SdlError("cannot open the display"));
  controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // The window starts hidden; ApplyScreenMode sizes, places and shows it.
  window_ = SDL_CreateWindow("Kelvast", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320, 240, SDL_WINDOW_HIDDEN);
  // Each failure path undoes exactly what was set up before it, since no destructor runs for a
  // constructor that throws; the error text is taken first, before the cleanup calls.
  if (window_ == nullptr) {
    std::string message = SdlError("cannot create the window");
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw EKelvastError(message);
  }
  // Any accelerated renderer is tried first, then the software renderer.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    std::string message = SdlError("cannot draw into the window");
    SDL_DestroyWindow(window_);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw EKelvastError(message);
  }
  SDL_ShowCursor(SDL_DISABLE);
}

TSdlBackEnd::~TSdlBackEnd() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

double TSdlBackEnd::Milliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

void TSdlBackEnd::Sleep(double milliseconds) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

// Each call idles at most 2 ms, so the caller must loop until its time comes. Example: 10 ms left
// sleeps 2 ms, 1.8 ms left sleeps 1.3 ms, 0.7 ms left only yields.
void TSdlBackEnd::IdleUntil(double milliseconds) {
  double remaining = milliseconds - Milliseconds();
  // Sleep in short steps so that window events are handled promptly, and yield
  // for the last fraction so that the slot is not overslept.
  if (remaining > 1.0) {
    Sleep(std::min(remaining - 0.5, 2.0));
  } else {
    std::this_thread::yield();
  }
}

uint16_t TSdlBackEnd::MouseButtons() const {
  // Only the left and right buttons are tracked; the word holds nothing else.
  return static_cast<uint16_t>((mouseLeft_ ? kButtonMouseLeft : 0) | (mouseRight_ ? kButtonMouseRight : 0));
}

// Drains every pending event before returning. Focus changes reach the sink only when they flip
// active_, so repeated gain or loss events are reported once; an exposed window is repainted from
// the current texture without a new board.
void TSdlBackEnd::PumpEvents(TDisplayEventSink& sink) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        sink.CloseRequested();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !active_) {
          active_ = true;
          sink.ActiveChanged(true);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && active_) {
          active_ = false;
          sink.ActiveChanged(false);
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
          Redraw();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        TKeyEvent key;
        // The SDL keycode is passed through unchanged; the static_asserts above keep it equal to
        // the codes in KeyCodes.h.
        key.Key = event.key.keysym.sym;
        key.Down = event.type == SDL_KEYDOWN;
        key.Repeat = event.key.repeat != 0;
        // Either Alt key sets the flag.
        key.Alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        sink.KeyChanged(key);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT) mouseLeft_ = down;
        if (event.button.button == SDL_BUTTON_RIGHT) mouseRight_ = down;
        // The whole mouse word is reported after every button event, including the middle and
        // other buttons, which leave it unchanged.
        sink.MouseChanged(MouseButtons());
        break;
      }
      default:
        // Every other event is offered to the pads; the sink hears of it only when Handle says the
        // pad word may have changed.
        if (pads_.Handle(event)) sink.PadChanged(pads_.Buttons());
        break;
    }
  }
}

void TSdlBackEnd::Present(const TGlimraBoard& board) {
  // An empty board is not shown, and the previous picture stays on screen.
  if (board.Width() <= 0 || board.Height() <= 0) return;
  // The texture is rebuilt only when the board's size changes, and the renderer's logical size
  // follows it.
  if (texture_ == nullptr || textureWidth_ != board.Width() || textureHeight_ != board.Height()) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, board.Width(),
                                 board.Height());
    if (texture_ == nullptr) throw EKelvastError(SdlError("cannot create the screen texture"));
    textureWidth_ = board.Width();
    textureHeight_ = board.Height();
    // Integer scaling with black bars keeps every logical pixel the same size.
    SDL_RenderSetLogicalSize(renderer_, textureWidth_, textureHeight_);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  }
  // Pitch is two bytes a pixel, matching the 16-bit RGB565 texture.
  SDL_UpdateTexture(texture_, nullptr, board.Pixels().data(), board.Width() * 2);
  Redraw();
}

// Clears to black first, so the bars around the integer-scaled picture are black; before the first
// Present only black is shown.
void TSdlBackEnd::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// If SDL refuses full screen, the code falls through to the windowed path. The window is 320 x
// 240, or 640 x 480 with zoom, whatever the size of the board.
void TSdlBackEnd::ApplyScreenMode(TScreenMode mode, bool zoom) {
  if (mode == TScreenMode::smFullScreen) {
    // The window covers the desktop before it asks for full screen: an X server without a
    // window manager never resizes it, though SDL then draws for the desktop's size.
    SDL_Rect desktop;
    // A negative display index (an error) falls back to display 0; if the bounds cannot be read,
    // the window keeps its size and position.
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &desktop) == 0) {
      SDL_SetWindowPosition(window_, desktop.x, desktop.y);
      SDL_SetWindowSize(window_, desktop.w, desktop.h);
    }
    SDL_ShowWindow(window_);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) return;
    // No full screen here: a window is better than nothing.
  }
  // Any full-screen state is left before resizing, so switching back from full screen gives a
  // normal window.
  SDL_SetWindowFullscreen(window_, 0);
  int scale = zoom ? 2 : 1;
  SDL_SetWindowSize(window_, 320 * scale, 240 * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

// Unlike ShowPlatformMessage, the box has the game window as its parent and nothing is written to
// stderr.
void TSdlBackEnd::ShowMessage(const std::string& utf8Caption, const std::string& utf8Text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, utf8Caption.c_str(), utf8Text.c_str(), window_);
}

}  // namespace

// Construction throws EKelvastError when the display, the window or the renderer cannot be opened.
std::unique_ptr<TDisplayBackEnd> CreateSdlBackEnd() { return std::make_unique<TSdlBackEnd>(); }

}  // namespace kelvast
