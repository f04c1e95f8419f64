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
  // The sensitivities F and G step through: factors on the delta that fits
  // the song's own novelty (AutoDelta); 1, the default, needs no choosing.
  static constexpr std::array<double, 7> Sensitivities = {0.35, 0.5, 0.7, 1.0, 1.4, 2.0, 2.8};
  static constexpr std::int32_t DefaultSensitivity = 3;

  std::shared_ptr<const SoundClip> forSound;  // the sound they were made for; null: none made
  bool visible = false;
  Source source = Source::Onsets;
  std::int32_t sensitivity = DefaultSensitivity;  // index into Sensitivities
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
  double pickedDelta = 0;  // the delta they were picked at (on the curve's 0..1 scale)
  // Markers whose cut falls more than 10 ms after the attack they belong to
  // (ascending; only while the onsets are shown).
  std::vector<std::int32_t> lateMarkers;
  // The detection as the frame found it (what the screen shows of it).
  bool analysisDone = false;
  std::int32_t analysisPercent = 0;

  double Sensitivity() const { return Sensitivities[static_cast<std::size_t>(sensitivity)]; }
  // Member by member, the analysis and the sound by identity.
  bool operator==(const Proposals&) const = default;
};

// Onset frames (where a cut keeps the whole attack) to ticks: each to the
// last line of a grid of `grid` divisions per measure whose cut
// (TickToSample, under the shift) falls at or just before it; on a coarse
// grid a line up to half a step after it counts (the nearest line). Tick 0,
// ticks from `end` on (the sound's end: a marker there makes no slice) or
// past the marker range, and onsets in the sound's first 30 ms (marker 0
// cuts there) are left out.
struct ProposedTicks {
  std::vector<std::int32_t> ticks;
  std::int32_t merged = 0;
};
ProposedTicks SnapOnsets(const std::vector<std::int64_t>& frames, const TickGrid& tickGrid, std::int32_t grid,
                         std::int32_t end);
// The marker ticks whose cut falls more than LateMarkerSeconds after the
// attack it belongs to (the nearest attack within BelongsSeconds before it,
// none nearer after it): the slice loses its start. `onsetFrames` as
// PickOnsets gives them, ascending. Marker 0 is never late.
constexpr double LateMarkerSeconds = 0.010;
constexpr double BelongsSeconds = 0.060;
std::vector<std::int32_t> LateMarkers(const MarkerArray& markers, const std::vector<std::int64_t>& onsetFrames,
                                      const TickGrid& tickGrid);
// Ticks as they are (already on the marker scale), kept and merged the same way.
ProposedTicks MergeTicks(std::vector<std::int32_t> ticks, std::int32_t end);
