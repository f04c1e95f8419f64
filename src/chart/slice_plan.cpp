/*
 * Turns a sound and its document into a numbered list of slices, each with its tick, frames, WAV
 * number and file name. SettleDocument comes first: it normalises the BPM and returns the tick
 * length that PlanSlices takes as an argument. PlanSlices makes each slice play itself, and
 * ShareSlices may then point slices at earlier ones. FirstNumberOf supplies the starting number,
 * going on from the plan before when that has slices.
 */
#include "chart/slice_plan.h"

#include <algorithm>
#include <limits>

#include "base/format_text.h"
#include "base/sound_path.h"

std::string SliceFileName(const std::string& soundPath, int number, const char* extension) {
  // The path is joined, not formatted, so a long one is never cut short.
  return SoundPathBase(soundPath) + FormatText("_%03d.", number) + extension;
}

std::int32_t LengthInTicks(const SoundClip& sound, std::int32_t bpm100) {
  // Both products pass 32 bits for long sounds; 125 ticks per second at BPM × 100 = 1.
  // Under 125 frames the first division would leave nothing (a sound at a
  // rate of a few Hz lasts many ticks): those divide once, at the end.
  const std::int64_t frames = sound.FrameCount();
  // 44100 frames at 44100 Hz and 120.00 BPM give 352 * 12000 / 44100 = 95, where a single division
  // would give 96: the order of the divisions is part of the result.
  const std::int64_t ticks = frames < 125 ? frames * bpm100 / (std::int64_t{125} * sound.sampleRate)
                                          : frames / 125 * bpm100 / sound.sampleRate;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(ticks, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t SettleDocument(SoundDocument& document, const SoundClip& sound) {
  SliceLayout& layout = document.layout;
  NormaliseBpm(layout);
  layout.markers[0] = 1;
  // LengthInTicks divides by the sample rate, so a sound without a usable format gets length 0
  // instead.
  const bool usable = sound.sampleRate > 0 && sound.bitsPerSample > 0 && sound.channels > 0;
  return usable ? LengthInTicks(sound, layout.Bpm100()) : 0;
}

SlicePlan PlanSlices(const SoundDocument& document, const SoundClip& sound, std::int32_t lengthTicks,
                     std::int32_t firstNumber) {
  SlicePlan plan;
  plan.soundPath = sound.path;
  plan.bpm100 = document.layout.Bpm100();
  plan.shift = document.layout.shift;
  plan.lengthTicks = lengthTicks;
  plan.numbering = {document.startNumber, document.ffNumbering};
  plan.firstNumber = firstNumber;
  const TickGrid grid{document.layout.Bpm100(), document.layout.shift, sound.sampleRate};
  const std::vector<SliceFrames> frames = SliceFramesOf(document.layout.markers, lengthTicks, grid, sound.FrameCount());
  const std::vector<std::int32_t> boundaries = SliceBoundaries(document.layout.markers, lengthTicks);
  plan.slices.reserve(frames.size());
  std::int32_t number = firstNumber;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    PlannedSlice slice;
    // The boundaries leave out tick 0, so slice k starts at boundary k - 1: boundaries 48 and 96
    // give slices at 0, 48 and 96.
    slice.tick = k == 0 ? 0 : boundaries[k - 1];
    slice.frames = frames[k];
    slice.wavNumber = number;
    slice.sharedSlice = static_cast<std::int32_t>(k);
    slice.sharedNumber = number;
    // File names count by place from 000, whatever the WAV numbers are.
    slice.fileName = SliceFileName(sound.path, static_cast<int>(k), document.output.Extension());
    slice.sharedFile = slice.fileName;
    plan.slices.push_back(std::move(slice));
    number = plan.numbering.Next(number);
  }
  return plan;
}

void ShareSlices(SlicePlan& plan, const std::vector<std::int32_t>& shares) {
  for (std::size_t k = 0; k < plan.slices.size() && k < shares.size(); ++k) {
    const std::int32_t shared = shares[k] >= 0 && static_cast<std::size_t>(shares[k]) < k ? shares[k] : static_cast<std::int32_t>(k);
    plan.slices[k].sharedSlice = shared;
    // The source's own number and file are copied and chains are not followed: with shares 0, 0, 1
    // the third slice plays the second one's own file.
    plan.slices[k].sharedNumber = plan.slices[static_cast<std::size_t>(shared)].wavNumber;
    plan.slices[k].sharedFile = plan.slices[static_cast<std::size_t>(shared)].fileName;
  }
}

std::int32_t FirstNumberOf(const SoundDocument& document, const SlicePlan* previous) {
  const WavNumbering numbering{document.startNumber, document.ffNumbering};
  if (previous == nullptr || previous->slices.empty()) return numbering.First();
  return numbering.Next(previous->LastNumber());
}
