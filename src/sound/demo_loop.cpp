#include "sound/demo_loop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sound/wav_writer.h"

namespace {

constexpr int kSampleRate = 44100;
constexpr int kBars = 4;
constexpr int kStepsPerBar = 16;
constexpr double kPi = 3.14159265358979323846;

// A sixteenth at 120 BPM is 5512.5 frames; each step starts on the frame at or after its time.
std::int64_t StepStart(int step) { return (static_cast<std::int64_t>(step) * kSampleRate * 60 + 479) / 480; }

// Noise that is the same on every run: a 32-bit linear congruential generator.
class Noise {
 public:
  double Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  std::uint32_t state_ = 0x5EED1234u;
};

struct StereoBuffer {
  std::vector<double> left;
  std::vector<double> right;
  explicit StereoBuffer(std::size_t frames) : left(frames, 0.0), right(frames, 0.0) {}
  void Add(std::size_t frame, double value, double pan) {  // pan -1 left .. 1 right
    if (frame >= left.size()) return;
    left[frame] += value * (1.0 - pan) * 0.5;
    right[frame] += value * (1.0 + pan) * 0.5;
  }
};

void AddKick(StereoBuffer& out, std::int64_t start) {
  double phase = 0.0;
  for (int i = 0; i < kSampleRate * 4 / 10; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double frequency = 48.0 + 110.0 * std::exp(-t * 30.0);
    phase += 2.0 * kPi * frequency / kSampleRate;
    const double click = i < 40 ? 0.3 * (1.0 - i / 40.0) : 0.0;
    out.Add(static_cast<std::size_t>(start + i), (std::sin(phase) + click) * std::exp(-t * 7.0) * 1.6, 0.0);
  }
}

void AddSnare(StereoBuffer& out, std::int64_t start, Noise& noise) {
  for (int i = 0; i < kSampleRate / 4; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double tone = std::sin(2.0 * kPi * 185.0 * t) * std::exp(-t * 25.0);
    const double rattle = noise.Next() * std::exp(-t * 16.0);
    out.Add(static_cast<std::size_t>(start + i), (0.5 * tone + 0.55 * rattle) * 1.2, 0.05);
  }
}

void AddHat(StereoBuffer& out, std::int64_t start, Noise& noise, bool open) {
  const double decay = open ? 9.0 : 60.0;
  const int length = open ? kSampleRate / 3 : kSampleRate / 16;
  double previous = 0.0;
  for (int i = 0; i < length; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double white = noise.Next();
    const double bright = white - previous;  // a first difference keeps only the highs
    previous = white;
    out.Add(static_cast<std::size_t>(start + i), bright * std::exp(-t * decay) * 0.22, 0.3);
  }
}

// One bar in sixteenths: x a hit, o an open hat, . nothing.
constexpr const char* kKick = "x.....x...x.....";
constexpr const char* kSnare = "....x.......x...";
constexpr const char* kHats = "x.x.x.x.x.x.x.o.";

std::int32_t ToSixteenBit(double value) {
  const double limited = std::tanh(value);  // soft limit: hits that overlap never wrap
  return static_cast<std::int32_t>(std::clamp(limited * 30000.0, -32768.0, 32767.0));
}

}  // namespace

SoundClip MakeDemoLoop() {
  const std::int64_t frames = StepStart(kBars * kStepsPerBar);
  StereoBuffer mix(static_cast<std::size_t>(frames));
  Noise noise;
  for (int step = 0; step < kBars * kStepsPerBar; ++step) {
    const int inBar = step % kStepsPerBar;
    const std::int64_t start = StepStart(step);
    if (kKick[inBar] == 'x') AddKick(mix, start);
    if (kSnare[inBar] == 'x') AddSnare(mix, start, noise);
    if (kHats[inBar] != '.') AddHat(mix, start, noise, kHats[inBar] == 'o');
  }

  SoundClip clip = MakeEmptySound(kSampleRate, frames, 16, 2);
  for (std::int64_t f = 0; f < frames; ++f) {
    clip.entries[static_cast<std::size_t>(clip.EntryIndex(f, 0))] = ToSixteenBit(mix.left[f]);
    clip.entries[static_cast<std::size_t>(clip.EntryIndex(f, 1))] = ToSixteenBit(mix.right[f]);
  }
  return clip;
}

FileResult WriteDemoLoop(const std::string& fileName) {
  // The writer leaves out the last frame; one frame of silence keeps the file exactly four bars long.
  SoundClip clip = MakeDemoLoop();
  clip.entryCount += 4;
  clip.entries.resize(static_cast<std::size_t>(clip.entryCount), 0);
  return WriteWav(clip, fileName);
}
