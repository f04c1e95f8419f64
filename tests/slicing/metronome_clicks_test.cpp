/*
 * Checks the metronome's sums on plain numbers, with no audio device. BeatClicks turns a tempo
 * grid and a half-open range of sound frames into click positions, ClickSample gives a click's
 * value a number of frames after its start, and MixClicks adds those values to interleaved 16-bit
 * PCM that may begin in the middle of the sound. The last test covers the way back from a sound
 * frame to its tick.
 */
#include "slicing/metronome_clicks.h"

#include <gtest/gtest.h>

#include "slicing/frame_to_tick.h"
#include "slicing/tick_mapping.h"

namespace {

std::vector<std::uint8_t> Pcm(std::int64_t frames, int channels, std::int16_t value = 0) {
  std::vector<std::uint8_t> pcm;
  for (std::int64_t i = 0; i < frames * channels; ++i) {
    // Low byte first. Going through uint16_t keeps the sign out of the shift: -30000 is 0x8AD0 and
    // is stored as D0 8A.
    pcm.push_back(static_cast<std::uint8_t>(value & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(value) >> 8));
  }
  return pcm;
}

int SampleAt(const std::vector<std::uint8_t>& pcm, int channels, std::int64_t frame, int channel) {
  // frame counts from the start of the buffer, not of the sound. The cast to int16_t below brings
  // back the sign.
  const std::size_t at = static_cast<std::size_t>((frame * channels + channel) * 2);
  return static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8);
}

TEST(BeatClicks, OnTheBeatFramesOfTheBpmAndShift) {
  // At 160 BPM and 44.1 kHz a beat is 16537.5 frames. The clicks at 16537 and 33075 show that a
  // rounded step is not added up, which would give 33074. Accents count in fours from tick 0 and
  // not from the range's start: at 240 BPM the range from 5999 has its accent on 12000.
  struct Case {
    TickGrid grid;
    std::int64_t first, end;
    std::vector<BeatClick> expected;
  } cases[] = {
      // 120.00 BPM at 12 kHz: 125 frames a tick, 6000 a beat; the shift of -4 quarter ticks is one tick earlier.
      {{12000, 0, 12000}, 0, 24001, {{0, true}, {6000, false}, {12000, false}, {18000, false}, {24000, true}}},
      // Tick 0's frame -125 is before the sound: its click sounds at the start.
      {{12000, -4, 12000}, 0, 12000, {{0, true}, {5875, false}, {11875, false}}},
      {{12000, -48, 12000}, 0, 6000, {{0, true}, {4500, false}}},  // twelve ticks before: still the first beat
      {{12000, -4, 12000}, 1, 12000, {{5875, false}, {11875, false}}},  // not from the start: no such click
      {{12000, 8, 12000}, 0, 6500, {{250, true}, {6250, false}}},
      {{12000, 0, 12000}, 6000, 18000, {{6000, false}, {12000, false}}},  // from a frame on: half-open
      {{24000, 0, 12000}, 5999, 12001, {{6000, false}, {9000, false}, {12000, true}}},  // 240 BPM
      {{16000, 0, 44100}, 0, 40000, {{0, true}, {16537, false}, {33075, false}}},  // 160 BPM at 44.1 kHz
      {{12000, 0, 12000}, 100, 100, {}},
      {{0, 0, 12000}, 0, 100000, {}},
  };
  for (const Case& c : cases) {
    const std::vector<BeatClick> clicks = BeatClicks(c.grid, c.first, c.end);
    ASSERT_EQ(clicks.size(), c.expected.size()) << c.grid.bpm100 << " shift " << c.grid.shift << " from " << c.first;
    for (std::size_t i = 0; i < clicks.size(); ++i) {
      EXPECT_EQ(clicks[i].frame, c.expected[i].frame) << i;
      EXPECT_EQ(clicks[i].accent, c.expected[i].accent) << i;
    }
  }
}

TEST(ClickSample, StrongestOnItsFirstFrameAndOverAfterItsLength) {
  EXPECT_EQ(ClickSample(true, 0, 12000), 22937);  // 0.7 of full scale
  EXPECT_EQ(ClickSample(false, 0, 12000), 14745);
  // A click holds frames 0 to 359 here. Outside them the value is 0, which lets the mixing test
  // below add clicks without checking ranges.
  EXPECT_EQ(ClickSample(true, 360, 12000), 0) << "30 ms at 12 kHz";
  EXPECT_EQ(ClickSample(true, -1, 12000), 0);
  for (std::int64_t n = 1; n < 360; ++n) EXPECT_LE(std::abs(ClickSample(true, n, 12000)), 22937) << n;
}

TEST(MixClicks, TheMixedSamplesAreTheSoundPlusTheClicksOnEveryChannel) {
  const std::int64_t first = 1000;  // the PCM starts at sound frame 1000
  std::vector<std::uint8_t> pcm = Pcm(2000, 2, 100);
  const std::vector<BeatClick> clicks = {{900, false}, {1500, true}};  // the first began before the PCM
  MixClicks(pcm, 2, 12000, first, clicks);
  for (std::int64_t f = 0; f < 2000; ++f) {
    const std::int64_t frame = first + f;
    // The click from frame 900 is already 100 frames old where the buffer starts and ends with
    // frame 1259, so it does not overlap the accent at 1500.
    const int expected = 100 + ClickSample(false, frame - 900, 12000) + ClickSample(true, frame - 1500, 12000);
    ASSERT_EQ(SampleAt(pcm, 2, f, 0), expected) << "frame " << frame;
    ASSERT_EQ(SampleAt(pcm, 2, f, 1), expected) << "frame " << frame;
  }
  EXPECT_EQ(SampleAt(pcm, 2, 500, 0), 100 + 22937) << "the accent's first sample lands on its frame";
  EXPECT_EQ(SampleAt(pcm, 2, 499, 0), 100 + ClickSample(false, 599, 12000)) << "nothing of it before";
}

TEST(MixClicks, ClampsToSixteenBitsAndKeepsInsideThePcm) {
  std::vector<std::uint8_t> loud = Pcm(100, 1, 30000);
  // 30000 + 22937 is clamped to 32767. The click at 95 has 5 frames left in the buffer, the one at
  // 500 none.
  MixClicks(loud, 1, 12000, 0, {{0, true}, {95, true}, {500, true}});
  EXPECT_EQ(SampleAt(loud, 1, 0, 0), 32767);
  EXPECT_EQ(SampleAt(loud, 1, 95, 0), 32767);
  EXPECT_EQ(loud.size(), 200u) << "a click near or after the end writes nothing past it";
  std::vector<std::uint8_t> quiet = Pcm(10, 1, -30000);
  MixClicks(quiet, 1, 12000, 0, {{0, true}});
  EXPECT_EQ(SampleAt(quiet, 1, 0, 0), -30000 + 22937);
}

TEST(SampleToTick, InvertsTheSlicersMapping) {
  const TickGrid grids[] = {{12000, -4, 44100}, {16000, 0, 44100}, {99999, 48, 48000}, {3000, -48, 8000},
                            {12345, 7, 22050}};
  for (const TickGrid& grid : grids) {
    for (std::int64_t tick = 0; tick < 3000; tick += 7) {
      const std::int64_t start = TickToSample(grid, tick);
      const std::int64_t next = TickToSample(grid, tick + 1);
      if (next <= start) continue;  // an empty tick holds no frame
      // A tick owns the frames from its start to the one before the next tick's start, so both
      // ends must map back. At 120 BPM and 44.1 kHz a tick is 459.375 frames, so the ends depend
      // on the rounding.
      EXPECT_EQ(SampleToTick(grid, start), tick) << grid.bpm100 << " " << tick;
      EXPECT_EQ(SampleToTick(grid, next - 1), tick) << grid.bpm100 << " " << tick;
    }
  }
  EXPECT_EQ(SampleToTick({12000, 0, 0}, 5000), 0) << "no sound";
}

}  // namespace
