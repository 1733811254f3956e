// The sound device through SDL: a device thread that pulls the mix as 44.1 kHz float stereo.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace kelvast {

class TSdlAudioOutput {
 public:
  // Fills frames of interleaved stereo; called on SDL's device thread.
  using TFill = void (*)(void* user, float* stereo, size_t frames);

  // Opens the default device, paused. Returns null and says why when there is none.
  static std::unique_ptr<TSdlAudioOutput> Open(TFill fill, void* user, std::string& problem);
  ~TSdlAudioOutput();
  TSdlAudioOutput(const TSdlAudioOutput&) = delete;
  TSdlAudioOutput& operator=(const TSdlAudioOutput&) = delete;

  void Start();

 private:
  TSdlAudioOutput() = default;
  static void Callback(void* user, unsigned char* stream, int length);

  unsigned device_ = 0;
  TFill fill_ = nullptr;
  void* user_ = nullptr;
};

}  // namespace kelvast
