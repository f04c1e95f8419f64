#pragma once
#include <cstdint>
#include <vector>

#include "sound/sound_clip.h"

// What the slice files are: WAV or Ogg Vorbis, at the sound's rate or another.
struct SliceOutput {
  bool ogg = false;
  std::int32_t rate = 0;    // frames per second of the files; 0 keeps the sound's
  double oggQuality = 5.0;  // -1 .. 10

  // The rate of the files for a sound of `soundRate`.
  std::int32_t RateFor(std::int32_t soundRate) const { return rate > 0 ? rate : soundRate; }
  // True when the files are the WAV bytes SliceWavBytes makes, untouched.
  bool KeepsWavBytes(std::int32_t soundRate) const { return !ogg && RateFor(soundRate) == soundRate; }
};

// How the bytes of one slice came out; all but Made leave them empty.
enum class SliceBytesOutcome {
  Made,
  Refused,      // the encoder refuses the sound's rate or channel count
  TooLarge,     // resampled, the slice would pass what a WAV file counts
  OutOfMemory,  // its buffers could not be allocated
};

// The file of one slice in `output` from its WAV bytes (as SliceWavBytes makes
// them for the 16-bit `sound`): the same 16-bit samples, resampled after the
// slicing when the rate differs, then written as WAV or encoded as Ogg Vorbis
// stream `serial`. `bytes` is refilled; left empty unless Made.
SliceBytesOutcome EncodeSliceFile(const std::vector<std::uint8_t>& wavBytes, const SoundClip& sound, const SliceOutput& output,
                     int serial, std::vector<std::uint8_t>& bytes);

// The Ogg stream serial of slice `number`: fixed per file, so that the same
// layout gives the same bytes.
int SliceStreamSerial(int number);
