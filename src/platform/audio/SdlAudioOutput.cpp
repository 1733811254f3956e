// The sound device through SDL: a device thread that pulls the mix as 44.1 kHz float stereo.
#include "platform/audio/SdlAudioOutput.h"

#include <SDL.h>

#include "platform/audio/AudioLevels.h"

namespace kelvast {

std::unique_ptr<TSdlAudioOutput> TSdlAudioOutput::Open(TFill fill, void* user, std::string& problem) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    problem = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<TSdlAudioOutput> output(new TSdlAudioOutput());
  output->fill_ = fill;
  output->user_ = user;
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // About 23 ms: short enough for effects to feel immediate, long enough not to starve.
  want.samples = 1024;
  want.callback = &TSdlAudioOutput::Callback;
  want.userdata = output.get();
  SDL_AudioSpec have{};
  // SDL converts to whatever the device wants, so the mix always sees its own format.
  output->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (output->device_ == 0) {
    problem = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return output;
}

TSdlAudioOutput::~TSdlAudioOutput() {
  // Closing waits for a running callback to return.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void TSdlAudioOutput::Start() { SDL_PauseAudioDevice(device_, 0); }

void TSdlAudioOutput::Callback(void* user, unsigned char* stream, int length) {
  auto* self = static_cast<TSdlAudioOutput*>(user);
  size_t frames = static_cast<size_t>(length > 0 ? length : 0) / (2 * sizeof(float));
  self->fill_(self->user_, reinterpret_cast<float*>(stream), frames);
}

}  // namespace kelvast
