/*
 * Finds the beats of a tick grid that fall within a range of sound frames, and adds a short
 * synthesized click for each into 16-bit PCM. The beat list holds sound frames, not buffer
 * positions, so mixing subtracts the buffer's first frame. Each click sample is computed from its
 * index alone with no state kept, so a click can be entered partway through.
 */
#include "slicing/metronome_clicks.h"

#include <algorithm>
#include <cmath>

#include "slicing/frame_to_tick.h"
#include "slicing/tick_mapping.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

struct ClickVoice {
  double hz;
  double amplitude;  // of full scale
};

ClickVoice VoiceOf(bool accent) { return accent ? ClickVoice{1760.0, 0.7} : ClickVoice{880.0, 0.45}; }

// Widened to 64 bits before multiplying; the division drops a partial frame, so 44100 Hz gives
// 1323.
std::int64_t ClickFrames(int sampleRate) { return std::int64_t{sampleRate} * ClickMs / 1000; }

}  // namespace

std::vector<BeatClick> BeatClicks(const TickGrid& grid, std::int64_t firstFrame, std::int64_t endFrame) {
  std::vector<BeatClick> clicks;
  if (grid.bpm100 <= 0 || grid.sampleRate <= 0 || firstFrame >= endFrame) return clicks;
  const std::int64_t firstTick = std::max<std::int64_t>(SampleToTick(grid, firstFrame), 0);
  // Rounds down to a beat: tick 100 starts at beat 2, tick 96. At most this one beat can lie
  // before the range.
  for (std::int64_t beat = firstTick / TicksPerBeat;; ++beat) {
    const std::int64_t tick = beat * TicksPerBeat;
    const std::int64_t frame = TickToSample(grid, tick);
    if (frame >= endFrame) break;
    // A shift that puts the first beat before the sound's start: its click
    // sounds on the first frame, so playing from the start has its accent.
    if (frame < 0 && firstFrame == 0) clicks.push_back({0, tick % TicksPerMeasure == 0});
    if (frame >= firstFrame) clicks.push_back({frame, tick % TicksPerMeasure == 0});
  }
  return clicks;
}

int ClickSample(bool accent, std::int64_t n, int sampleRate) {
  const std::int64_t length = ClickFrames(sampleRate);
  if (n < 0 || n >= length || sampleRate <= 0) return 0;
  const ClickVoice voice = VoiceOf(accent);
  const double t = static_cast<double>(n) / sampleRate;
  // Squared below, so halfway through the click a quarter of the amplitude is left.
  const double decay = 1.0 - static_cast<double>(n) / static_cast<double>(length);
  return static_cast<int>(std::lround(32767.0 * voice.amplitude * decay * decay * std::cos(2 * Pi * voice.hz * t)));
}

void MixClicks(std::vector<std::uint8_t>& pcm, int channels, int sampleRate, std::int64_t firstFrame,
               const std::vector<BeatClick>& clicks) {
  if (channels <= 0) return;
  const std::int64_t frameBytes = 2 * std::int64_t{channels};
  const std::int64_t frames = static_cast<std::int64_t>(pcm.size()) / frameBytes;
  const std::int64_t length = ClickFrames(sampleRate);
  for (const BeatClick& click : clicks) {
    const std::int64_t start = click.frame - firstFrame;
    // A click that began before the buffer resumes where it had got to: start -100 begins at n =
    // 100.
    for (std::int64_t n = std::max<std::int64_t>(0, -start); n < length && start + n < frames; ++n) {
      const int add = ClickSample(click.accent, n, sampleRate);
      std::uint8_t* frame = pcm.data() + (start + n) * frameBytes;
      for (int c = 0; c < channels; ++c) {
        std::uint8_t* sample = frame + 2 * c;
        // The cast restores the sign: bytes FF FF join to 65535 and become -1.
        const int value = static_cast<std::int16_t>(sample[0] | sample[1] << 8);
        // Clamped while still an int, since narrowing first would wrap: 30000 + 22937 becomes
        // 32767.
        const auto mixed = static_cast<std::uint16_t>(std::clamp(value + add, -32768, 32767));
        sample[0] = static_cast<std::uint8_t>(mixed);
        sample[1] = static_cast<std::uint8_t>(mixed >> 8);
      }
    }
  }
}
