// The interface the mixer plays music through: a MIDI song on the synthesiser or a streamed wave file.
#pragma once

#include <cstddef>

namespace kelvast {

class TMusicSource {
 public:
  virtual ~TMusicSource() = default;
  // Called once, after the music it replaces has been stopped, right before the first Render.
  virtual void Begin() {}
  // Writes the next frames as interleaved stereo (overwriting the buffer); the music loops by itself.
  virtual void Render(float* stereo, size_t frames) = 0;
  // Speed in percent (already clamped); applies at once, without restarting.
  virtual void SetTempo(int percent) = 0;
  // Set once the music has wrapped from its end back to its start; stays set.
  virtual bool PlayedThrough() const = 0;
  // The position in the file's own ticks (MIDI only; 0 for wave music).
  virtual int Tick() const { return 0; }
  // True when the source cannot produce any more sound (a stream that stopped decoding).
  virtual bool Finished() const { return false; }
  virtual bool IsMidi() const { return false; }
};

}  // namespace kelvast
