#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "slicing/ticks.h"
#include "sound/sound_clip.h"

class OnsetAnalysis;

// The notes of one MIDI track as marker ticks from the sound's start.
struct MidiTrackTicks {
  std::string name;
  std::vector<std::int32_t> ticks;  // ascending, repeats kept (a chord is several notes)

  bool operator==(const MidiTrackTicks&) const = default;
};

// Marker proposals: what the sound's onsets or a MIDI file suggest. They are
// never exported, saved or copied; H and Ctrl+H turn them into markers.
struct Proposals {
  enum class Source { Onsets, Midi };
  // The sensitivities F and G step through: how far a peak must stand above
  // the flux curve's local mean (the curve's highest value is 1).
  static constexpr std::array<double, 6> Sensitivities = {0.005, 0.01, 0.015, 0.02, 0.03, 0.05};

  std::shared_ptr<const SoundClip> forSound;  // the sound they were made for; null: none made
  bool visible = false;
  Source source = Source::Onsets;
  std::int32_t sensitivity = 1;  // index into Sensitivities
  std::shared_ptr<OnsetAnalysis> analysis;  // of the loaded sound; null until D first asks for it
  std::vector<MidiTrackTicks> midiTracks;   // the dropped MIDI file's tracks with notes
  std::int32_t midiTrack = 0;               // 0: all tracks, else track k of midiTracks (from 1)

  // Derived every frame from the above and the layout: the proposed ticks
  // (ascending, each once, never 0) and how many onsets or notes fell on a
  // tick already proposed.
  std::vector<std::int32_t> ticks;
  std::int32_t merged = 0;
  std::vector<std::int64_t> onsetFrames;  // picked at `pickedAt`
  std::int32_t pickedAt = -1;
  // The detection as the frame found it (what the screen shows of it).
  bool analysisDone = false;
  std::int32_t analysisPercent = 0;

  double Sensitivity() const { return Sensitivities[static_cast<std::size_t>(sensitivity)]; }
  // Member by member, the analysis and the sound by identity.
  bool operator==(const Proposals&) const = default;
};

// Onset frames to ticks: through the inverse of the tick-to-frame mapping,
// to the nearest line of a grid of `grid` divisions per measure. Tick 0,
// ticks from `end` on (the sound's end: a marker there makes no slice) or
// past the marker range, and onsets in the sound's first 30 ms (marker 0
// cuts there) are left out.
struct ProposedTicks {
  std::vector<std::int32_t> ticks;
  std::int32_t merged = 0;
};
ProposedTicks SnapOnsets(const std::vector<std::int64_t>& frames, const TickGrid& tickGrid, std::int32_t grid,
                         std::int32_t end);
// Ticks as they are (already on the marker scale), kept and merged the same way.
ProposedTicks MergeTicks(std::vector<std::int32_t> ticks, std::int32_t end);
