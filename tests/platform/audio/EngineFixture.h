// An offline audio engine for tests: created, initialised, rendered in milliseconds.
#pragma once

#include <memory>
#include <vector>

#include "AudioFixtures.h"
#include "platform/audio/Sonell.h"

namespace kelvast::test {

class TOfflineEngine {
 public:
  explicit TOfflineEngine(TSonellSettings settings = OfflineSettings())
      : owned_(std::make_unique<TSonell>(settings)), engine_(*owned_) {
    Start();
  }
  // Makes an engine that is not yet created, and that the caller owns (a test
  // game's), an offline one.
  explicit TOfflineEngine(TSonell& engine) : engine_(engine) {
    engine_.Configure(OfflineSettings());
    Start();
  }
  static TSonellSettings OfflineSettings() {
    TSonellSettings settings;
    settings.Output = EAudioOutput::Offline;
    return settings;
  }
  TSonell* operator->() { return &engine_; }
  TSonell& Engine() { return engine_; }

  // Renders the next milliseconds and returns them (interleaved stereo).
  std::vector<float> Render(double milliseconds) {
    std::vector<float> out(Ms(milliseconds) * 2);
    engine_.Render(out.data(), out.size() / 2);
    return out;
  }
  // Renders in small steps until the music has played through; returns the frames it took
  // (or -1 after limitMs).
  int64_t FramesUntilPlayedThrough(double limitMs) {
    std::vector<float> step(64 * 2);
    for (int64_t frames = 0; frames < static_cast<int64_t>(Ms(limitMs)); frames += 64) {
      engine_.Render(step.data(), 64);
      if (engine_.GetMusicLooping()) return frames + 64;
    }
    return -1;
  }

 private:
  void Start() {
    engine_.Create();
    engine_.InitMidi();
    engine_.InitWave();
  }

  std::unique_ptr<TSonell> owned_;
  TSonell& engine_;
};

inline void Append(std::vector<float>& to, const std::vector<float>& more) { to.insert(to.end(), more.begin(), more.end()); }

}  // namespace kelvast::test
