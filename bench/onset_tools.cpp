// The onset benchmark's tools: makes the test set (drum patterns with known
// onsets, synthesised here; MIDI files whose rendering fluidsynth makes),
// runs our detection, scores any detector's onsets against the truth, and
// times the detection.
//   onset_tools make DIR            drums_*.wav with .onsets (seconds) and .grid (BPM x 100, then 1/16 ticks)
//   onset_tools midi DIR            midi_*.mid with .onsets and .grid (render them with fluidsynth)
//   onset_tools hard DIR KIT44 KIT48 the harder songs (see onset_songs.h)
//   onset_tools wet WAV             noise under a render, in place
//   onset_tools truth BASE          the truth of a rendered song from BASE.notes and BASE.probe.wav
//   onset_tools ours WAV [DELTA]    our onsets in seconds, one a line (DELTA: auto, autoF or a number)
//   onset_tools chart BASE DETECTED truth found matched30 matched10 lines16 corrections16 lines192 corrections192
//   onset_tools score TRUTH_BASE DETECTED [TOLERANCE_MS]
//                                    truth detected matched error_sum_ms grid_truth grid_detected grid_matched
//   onset_tools speed WAV RUNS      ms per minute of the sound (median) of the detection, the onsets
//                                    found, and ms per minute of its FFTs alone, on this thread
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "onset_songs.h"
#include "onsets/four_spectra.h"

#include "base/byte_file.h"
#include "editor/proposals.h"
#include "onsets/onset_picking.h"
#include "onsets/spectral_flux.h"
#include "sound/sound_loader.h"
#include "sound/wav_writer.h"

namespace {

// Used for synthesis and also in Score, where detected seconds become frames again; there it only
// has to agree with the rate given to the TickGrid.
constexpr int Rate = 44100;
constexpr double Pi = 3.14159265358979323846;

struct Hit {
  double time;  // seconds
  // Counted from the start of the piece, not of the bar. It names the intended grid line even when
  // time is shifted off it.
  int step;     // 1/16 step it belongs to
};

// One test file: stereo samples and what was played.
struct Take {
  std::vector<float> left, right;
  std::vector<Hit> hits;
  int bpm100 = 12000;
};

// Each sound ends on a 30 ms fade: a sound cut off while it still rings is an onset of its own.
std::vector<float> Faded(std::vector<float> sound) {
  // At most 1323 samples; a shorter sound is faded over its whole length. The loop below runs
  // backwards from the last sample, which becomes exactly zero.
  const std::size_t fade = std::min<std::size_t>(sound.size(), static_cast<std::size_t>(0.03 * Rate));
  for (std::size_t i = 0; i < fade; ++i) sound[sound.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  return sound;
}

// Mixes a sound into both channels, on top of what is there. A pan of 0 leaves both at full level;
// -0.3 gives 1.3 on the left and 0.7 on the right.
void Add(Take& take, double start, const std::vector<float>& unfaded, float pan) {
  const std::vector<float> mono = Faded(unfaded);
  const auto first = static_cast<std::int64_t>(std::llround(start * Rate));
  for (std::size_t i = 0; i < mono.size(); ++i) {
    const std::int64_t f = first + static_cast<std::int64_t>(i);
    // The part of a sound that falls outside the take is dropped, so a tail may run past the end.
    if (f < 0 || f >= static_cast<std::int64_t>(take.left.size())) continue;
    take.left[f] += mono[i] * (1 - pan);
    take.right[f] += mono[i] * (1 + pan);
  }
}

std::vector<float> Kick(std::mt19937& rng, float velocity, double decay) {
  std::uniform_real_distribution<float> noise(-1, 1);
  // 1.2 * decay is eight time constants of the fall below, so the body has shrunk to about 0.0003
  // of its level when the buffer ends.
  std::vector<float> out(static_cast<std::size_t>(std::max(0.5, 1.2 * decay) * Rate));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    // The pitch drops from 158 Hz towards 48 Hz. Since the frequency changes, the phase is summed
    // sample by sample; multiplying the current frequency by t would give a different sweep.
    phase += 2 * Pi * (48 + 110 * std::exp(-t / 0.025)) / Rate;
    const double click = t < 0.002 ? 0.3 * noise(rng) : 0;
    out[i] = static_cast<float>(velocity * (0.8 * std::sin(phase) * std::exp(-t / (0.15 * decay)) + click));
  }
  return out;
}

// Filtered noise over a 185 Hz tone. Only the noise follows decay; the tone keeps its 40 ms fall,
// so a roomier kit gets a longer rattle but the same attack.
std::vector<float> Snare(std::mt19937& rng, float velocity, double decay) {
  std::uniform_real_distribution<float> noise(-1, 1);
  std::vector<float> out(static_cast<std::size_t>(std::max(0.6, 0.8 * decay) * Rate));
  float low = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    low += 0.35f * (noise(rng) - low);  // a soft low-pass over the noise
    out[i] = static_cast<float>(velocity * (0.5 * low * std::exp(-t / (0.09 * decay)) +
                                            0.35 * std::sin(2 * Pi * 185 * t) * std::exp(-t / 0.04)));
  }
  return out;
}

std::vector<float> Hat(std::mt19937& rng, float velocity, bool open) {
  std::uniform_real_distribution<float> noise(-1, 1);
  std::vector<float> out(static_cast<std::size_t>((open ? 0.4 : 0.08) * Rate));
  float previous = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const float n = noise(rng);
    // The difference of neighbouring noise samples weakens the low frequencies and keeps the high
    // ones, which sets the hat apart from the low-passed snare.
    out[i] = static_cast<float>(velocity * 0.3 * (n - previous) * std::exp(-t / (open ? 0.12 : 0.018)));
    previous = n;
  }
  return out;
}

// A plucked bass note (a filtered saw), an onset of its own.
std::vector<float> Bass(float velocity, double hz) {
  std::vector<float> out(static_cast<std::size_t>(0.35 * Rate));
  float lowpassed = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / Rate;
    const double saw = 2 * std::fmod(t * hz, 1.0) - 1;
    lowpassed += 0.08f * (static_cast<float>(saw) - lowpassed);
    // The level rises over 3 ms, so the note does not begin with a jump from silence to the saw's
    // first value.
    out[i] = static_cast<float>(velocity * 0.45 * lowpassed * std::min(1.0, t / 0.003) * std::exp(-t / 0.25));
  }
  return out;
}

// A pad under everything: slow chords that bring no onset of their own.
void Pad(Take& take, double bar, double seconds) {
  const double roots[] = {110, 98, 87.3, 130.8};
  for (std::size_t f = 0; f < take.left.size(); ++f) {
    const double t = static_cast<double>(f) / Rate;
    // The chord changes every two bars and the four roots repeat after eight.
    const double root = roots[static_cast<int>(t / (2 * bar)) % 4];
    const double within = std::fmod(t, 2 * bar);
    // Both ramps reach zero where the chords meet, so the change of root happens in silence.
    // Without them the jump would be an onset missing from the truth.
    const double swell = std::min(1.0, within / 0.4) * std::min(1.0, (2 * bar - within) / 0.4);
    const double v = 0.04 * swell * (std::sin(2 * Pi * root * t) + std::sin(2 * Pi * root * 1.5 * t) + std::sin(2 * Pi * root * 2.52 * t));
    take.left[f] += static_cast<float>(v);
    take.right[f] += static_cast<float>(v);
  }
  (void)seconds;
}

struct Style {
  int bpm;
  double humanMs;  // largest timing offset of a hit
  bool bass, pad;
  double decay;    // longer tails (a roomy kit) above 1
  double ghost;    // probability of a quiet ghost note on a free step
};

// Builds one drum take and notes each hit as it is mixed in, so the truth comes from the same
// numbers as the sound.
Take MakeDrums(const Style& style, unsigned seed, double seconds) {
  Take take;
  take.bpm100 = style.bpm * 100;
  take.left.assign(static_cast<std::size_t>(seconds * Rate), 0.0f);
  take.right = take.left;
  // One generator feeds the pattern, the timing and the noise. Adding, removing or reordering a
  // draw changes everything after it for the same seed.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  const double step = 60.0 / style.bpm / 4;
  // No step starts in the last second, which leaves room for tails. At 120 BPM a step is 0.125 s,
  // so 30 s give 232 steps, of which 4 to 231 are used.
  const int steps = static_cast<int>((seconds - 1.0) / step);
  const double bassNotes[] = {55, 65.4, 73.4, 49};
  for (int s = 4; s < steps; ++s) {  // a quiet first beat
    const int at = s % 16;
    // Set by the first sound on a step. Hats, ghost notes and bass check it, and kicks and snares
    // fall on different steps, so a step holds at most one sound.
    bool any = false;
    auto played = [&](const std::vector<float>& sound, float pan) {
      // Uniform between minus and plus humanMs: with 8, a draw of 0.75 puts the hit 4 ms late. The
      // hit below records this shifted time together with the unshifted step.
      const double offset = style.humanMs * (2 * unit(rng) - 1) / 1000;
      const double time = s * step + offset;
      Add(take, time, sound, pan);
      take.hits.push_back({time, s});
      any = true;
    };
    const float accent = static_cast<float>(0.7 + 0.3 * unit(rng));
    // Steps 0 and 8 get a kick without a draw; only steps 10 and 7 ask the generator.
    if (at == 0 || at == 8 || (at == 10 && unit(rng) < 0.5) || (at == 7 && unit(rng) < 0.25))
      played(Kick(rng, accent, style.decay), 0);
    if (at == 4 || at == 12) played(Snare(rng, accent, style.decay), 0.1f);
    if (at % 2 == 0 && !any && unit(rng) < 0.8) played(Hat(rng, 0.4f + 0.3f * static_cast<float>(unit(rng)), at == 14), -0.3f);
    if (!any && unit(rng) < style.ghost) played(Snare(rng, 0.12f + 0.1f * static_cast<float>(unit(rng)), 1.0), 0.1f);
    if (style.bass && (at == 0 || at == 3 || at == 6 || at == 11) && !any)
      played(Bass(accent, bassNotes[(s / 16) % 4]), 0);
  }
  if (style.pad) Pad(take, 240.0 / style.bpm, seconds);
  // A noise floor at about -66 dB.
  std::uniform_real_distribution<float> noise(-1, 1);
  for (std::size_t f = 0; f < take.left.size(); ++f) {
    take.left[f] += 0.0005f * noise(rng);
    take.right[f] += 0.0005f * noise(rng);
  }
  return take;
}

bool WriteTake(const Take& take, const std::string& base) {
  SoundClip clip = MakeEmptySound(Rate, static_cast<std::int64_t>(take.left.size()), 16, 2);
  // Starts just above zero so that a silent take does not divide by zero below.
  float peak = 1e-9f;
  for (std::size_t f = 0; f < take.left.size(); ++f) peak = std::max({peak, std::fabs(take.left[f]), std::fabs(take.right[f])});
  // One gain for both channels keeps the panning. The loudest sample ends at 0.9 of full scale,
  // about 29490 in 16 bits, so rounding cannot overflow.
  const float gain = 0.9f / peak;
  for (std::size_t f = 0; f < take.left.size(); ++f) {
    clip.entries[static_cast<std::size_t>(clip.EntryIndex(static_cast<std::int64_t>(f), 0))] = static_cast<std::int32_t>(std::lround(take.left[f] * gain * 32767));
    clip.entries[static_cast<std::size_t>(clip.EntryIndex(static_cast<std::int64_t>(f), 1))] = static_cast<std::int32_t>(std::lround(take.right[f] * gain * 32767));
  }
  return WriteWav(clip, base + ".wav").Ok();
}

// The truth: hits closer than 30 ms to an earlier one are the same onset.
void WriteTruth(std::vector<Hit> hits, int bpm100, const std::string& base) {
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.time < b.time; });
  std::ofstream onsets(base + ".onsets");
  double last = -1;
  for (const Hit& hit : hits) {
    // The distance is taken from the last onset written, not the last hit seen: of hits at 0, 20
    // and 40 ms, the first and third are kept.
    if (hit.time - last < 0.030) continue;
    last = hit.time;
    onsets << hit.time << "\n";
  }
  std::set<int> steps;
  // A 1/16 step is 12 ticks, so step 4 becomes tick 48. The set sorts the lines and drops repeats;
  // steps of hits merged above still count here.
  for (const Hit& hit : hits) steps.insert(hit.step * 12);
  std::ofstream grid(base + ".grid");
  grid << bpm100 << "\n";
  for (int tick : steps) grid << tick << "\n";
}

int Make(const std::string& dir) {
  const Style styles[] = {
      {90, 0, false, false, 1.0, 0.05},  {110, 3, true, false, 1.0, 0.1},  {128, 0, false, true, 1.0, 0.0},
      {140, 5, true, false, 1.6, 0.1},   {160, 3, false, false, 1.0, 0.15}, {174, 0, true, true, 1.0, 0.05},
      {100, 8, false, false, 2.0, 0.1},  {120, 5, true, true, 1.3, 0.1},
  };
  int k = 0;
  for (const Style& style : styles) {
    const std::string base = dir + "/drums_" + std::to_string(k);
    // The position in the table decides both the file number and the seed. A style added at the
    // end leaves the earlier takes as they were; one inserted before them changes those that
    // follow.
    const Take take = MakeDrums(style, 1000u + static_cast<unsigned>(k), 30);
    if (!WriteTake(take, base)) return 1;
    WriteTruth(take.hits, take.bpm100, base);
    ++k;
  }
  return 0;
}

// --- MIDI files for fluidsynth ----------------------------------------------

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) { for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s)); }
// Writes a MIDI variable-length number: seven bits a byte, highest first, with the top bit set on
// all but the last. 480 is 3 * 128 + 96 and becomes 0x83 0x60; zero still gives one byte.
void PutNumber(std::vector<std::uint8_t>& b, std::uint32_t v) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(v & 0x7F)};
  while (v >>= 7) bytes.insert(bytes.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
  b.insert(b.end(), bytes.begin(), bytes.end());
}

// Ticks here are MIDI ticks, 480 to a quarter note. The channel is merged into the status byte and
// must stay below 16; key and velocity are data bytes and must stay below 128.
struct Note { std::uint32_t tick; std::uint8_t channel, key, velocity; std::uint32_t length; };

// Collects the events with absolute ticks, sorts them, then writes them as one track with the
// distance from the previous event before each.
std::vector<std::uint8_t> MidiBytes(const std::vector<Note>& notes, int bpm, const std::vector<std::pair<int, int>>& programs) {
  struct Event { std::uint32_t tick; std::vector<std::uint8_t> bytes; };
  std::vector<Event> events;
  // Microseconds per quarter note, stored in three bytes: 120 BPM gives 500000, or 07 A1 20. Below
  // 4 BPM the value would no longer fit.
  const std::uint32_t micros = 60000000u / static_cast<std::uint32_t>(bpm);
  events.push_back({0, {0xFF, 0x51, 3, static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)}});
  for (auto [channel, program] : programs) events.push_back({0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}});
  for (const Note& n : notes) {
    events.push_back({n.tick, {static_cast<std::uint8_t>(0x90 | n.channel), n.key, n.velocity}});
    // A note-on with velocity 0 ends the note, as MIDI defines it.
    events.push_back({n.tick + n.length, {static_cast<std::uint8_t>(0x90 | n.channel), n.key, 0}});
  }
  // Stable, so the tempo and the programs, added first at tick 0, stay ahead of notes on the same
  // tick. The order also keeps the unsigned differences below from wrapping.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
  std::vector<std::uint8_t> track;
  std::uint32_t now = 0;
  for (const Event& e : events) {
    PutNumber(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  track.insert(track.end(), {0, 0xFF, 0x2F, 0});
  std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0};  // type 0, PPQ 480
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The chunk's length comes before its data, so the track has to be complete, end marker
  // included, before this is written.
  Put32(file, static_cast<std::uint32_t>(track.size()));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// Writes each piece with its truth beside it. The truth is reckoned from the score's steps, so it
// holds no delay that the rendering may add.
int MakeMidi(const std::string& dir) {
  struct Piece { int bpm; bool drums; int program; };  // program on channel 0: 0 piano, 24 nylon guitar, 33 bass, 11 vibraphone
  const Piece pieces[] = {{100, true, 0}, {128, true, 33}, {150, false, 0}, {90, false, 24}, {120, true, 11}, {170, true, 0}};
  int k = 0;
  for (const Piece& piece : pieces) {
    std::mt19937 rng(77u + static_cast<unsigned>(k));
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Note> notes;
    std::vector<Hit> hits;
    const double stepSeconds = 60.0 / piece.bpm / 4;
    const int steps = static_cast<int>(28.0 / stepSeconds);
    const std::uint8_t scale[] = {57, 60, 62, 64, 67, 69, 72};
    for (int s = 4; s < steps; ++s) {
      const int at = s % 16;
      bool any = false;
      // A 1/16 step is 120 MIDI ticks but 12 ticks in the .grid file: step 4 is 480 here and 48
      // there.
      const auto tick = static_cast<std::uint32_t>(s * 120);
      if (piece.drums) {
        // Channel 9, counted from 0, is General MIDI's drum channel; keys 36, 38 and 42 are its
        // bass drum, snare and closed hi-hat.
        if (at == 0 || at == 8 || (at == 10 && unit(rng) < 0.4)) { notes.push_back({tick, 9, 36, 110, 60}); any = true; }
        if (at == 4 || at == 12) { notes.push_back({tick, 9, 38, 100, 60}); any = true; }
        if (at % 2 == 0 && unit(rng) < 0.7) { notes.push_back({tick, 9, 42, 70, 30}); any = true; }
      }
      // An even step gets a note with probability 0.6, an odd one with 0.3 * 0.6 = 0.18.
      if ((at % 2 == 0 || unit(rng) < 0.3) && unit(rng) < 0.6) {
        // The braces fix the order of the two draws, key before velocity. As ordinary function
        // arguments they could be drawn in either order, and the piece could differ between
        // compilers.
        notes.push_back({tick, 0, scale[rng() % 7], static_cast<std::uint8_t>(70 + rng() % 50), 200});
        any = true;
      }
      // Notes struck together count as one hit, since they share one onset.
      if (any) hits.push_back({s * stepSeconds, s});
    }
    const std::string base = dir + "/midi_" + std::to_string(k);
    if (!WriteWholeFile(base + ".mid", MidiBytes(notes, piece.bpm, {{0, piece.program}})).Ok()) return 1;
    WriteTruth(hits, piece.bpm * 100, base);
    ++k;
  }
  return 0;
}

// --- detection and scoring ---------------------------------------------------

std::vector<double> ReadNumbers(const std::string& file) {
  std::vector<double> values;
  std::ifstream in(file);
  // Reading stops at the first thing that is not a number. A file that cannot be opened gives an
  // empty list, which Score counts as no onsets.
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// `delta` from "auto" or "autoF" (the song's own delta times F), else as given.
int Ours(const std::string& wav, const std::string& delta) {
  const SoundLoadResult loaded = LoadSound(wav);
  if (!loaded.clip) return 1;
  const FluxCurve curve = ComputeSpectralFlux(*loaded.clip);
  const double d = delta.rfind("auto", 0) == 0 ? AutoDelta(curve, delta.size() > 4 ? std::atof(delta.c_str() + 4) : 1.0)
                                              : std::atof(delta.c_str());
  for (std::int64_t frame : PickOnsets(curve, d))
    std::printf("%.6f\n", static_cast<double>(frame) / loaded.clip->sampleRate);
  return 0;
}

// Each truth onset takes the nearest unmatched detection within the tolerance.
int Score(const std::string& base, const std::string& detectedFile, double toleranceMs) {
  const std::vector<double> truth = ReadNumbers(base + ".onsets");
  const std::vector<double> found = ReadNumbers(detectedFile);
  std::vector<bool> used(found.size(), false);
  int matched = 0;
  double errorSum = 0;
  for (double t : truth) {
    int best = -1;
    // With 5 ms allowed, a truth onset at 1.000 takes 0.998 before 1.003, and the latter stays
    // free for a later one. At equal distance the detection listed first wins.
    for (std::size_t i = 0; i < found.size(); ++i)
      if (!used[i] && std::fabs(found[i] - t) * 1000 <= toleranceMs && (best < 0 || std::fabs(found[i] - t) < std::fabs(found[best] - t)))
        best = static_cast<int>(i);
    if (best < 0) continue;
    used[static_cast<std::size_t>(best)] = true;
    ++matched;
    // Printed as a sum of absolute errors beside the match count, so that results of several files
    // can be added before a mean is taken.
    errorSum += std::fabs(found[static_cast<std::size_t>(best)] - t) * 1000;
  }
  // Grid: the detections snapped to 1/16 lines at the piece's BPM (shift 0:
  // the pieces start on a line) against the lines that were played.
  const std::vector<double> grid = ReadNumbers(base + ".grid");
  const int bpm100 = grid.empty() ? 12000 : static_cast<int>(grid[0]);
  std::set<int> lines;
  // The first number was the tempo, so the lines start at index 1.
  for (std::size_t i = 1; i < grid.size(); ++i) lines.insert(static_cast<int>(grid[i]));
  std::vector<std::int64_t> frames;
  for (double s : found) frames.push_back(std::llround(s * Rate));
  const ProposedTicks snapped = SnapOnsets(frames, TickGrid{bpm100, 0, Rate}, 16, MarkerEnd + 1);
  int gridMatched = 0;
  // The snapped ticks have to use the same unit as the .grid file, 12 to a 1/16 step, for this
  // lookup to find them.
  for (std::int32_t tick : snapped.ticks) gridMatched += lines.count(tick) != 0 ? 1 : 0;
  std::printf("%zu %zu %d %.4f %zu %zu %d\n", truth.size(), found.size(), matched, errorSum, lines.size(),
              snapped.ticks.size(), gridMatched);
  return 0;
}

// The chart maker's figures on a harder song: matches at ±30 and ±10 ms, and
// the corrections after snapping to the song's 1/16 and 1/192 lines (lines
// missing a marker plus markers on lines without a note start).
//   truth found matched30 matched10 lines16 corrections16 lines192 corrections192
int Chart(const std::string& base, const std::string& detectedFile) {
  const std::vector<double> truth = ReadNumbers(base + ".onsets");
  const std::vector<double> found = ReadNumbers(detectedFile);
  const auto matched = [&](double toleranceMs) {
    std::vector<bool> used(found.size(), false);
    int m = 0;
    for (double t : truth) {
      int best = -1;
      for (std::size_t i = 0; i < found.size(); ++i)
        if (!used[i] && std::fabs(found[i] - t) * 1000 <= toleranceMs && (best < 0 || std::fabs(found[i] - t) < std::fabs(found[best] - t)))
          best = static_cast<int>(i);
      if (best >= 0) used[static_cast<std::size_t>(best)] = true, ++m;
    }
    return m;
  };
  const std::vector<double> grid = ReadNumbers(base + ".grid");
  if (grid.size() < 3) return 1;
  const TickGrid tickGrid{static_cast<std::int32_t>(grid[0]), static_cast<std::int32_t>(grid[1]), static_cast<std::int32_t>(grid[2])};
  std::vector<std::int64_t> frames;
  for (double s : found) frames.push_back(std::llround(s * tickGrid.sampleRate));
  const auto corrections = [&](int division, const std::string& file) {
    std::set<int> lines;
    for (double t : ReadNumbers(file)) lines.insert(static_cast<int>(t));
    std::set<int> proposed;
    for (std::int32_t t : SnapOnsets(frames, tickGrid, division, MarkerEnd + 1).ticks) proposed.insert(t);
    int c = 0;
    for (int t : lines) c += proposed.count(t) == 0 ? 1 : 0;
    for (int t : proposed) c += lines.count(t) == 0 ? 1 : 0;
    return std::pair{static_cast<int>(lines.size()), c};
  };
  const auto [l16, c16] = corrections(16, base + ".lines16");
  const auto [l192, c192] = corrections(192, base + ".lines192");
  std::printf("%zu %zu %d %d %d %d %d %d\n", truth.size(), found.size(), matched(30), matched(10), l16, c16, l192, c192);
  return 0;
}

int Speed(const std::string& wav, int runs) {
  const SoundLoadResult loaded = LoadSound(wav);
  if (!loaded.clip) return 1;
  std::vector<double> ms;
  std::size_t count = 0;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    const FluxCurve curve = ComputeSpectralFlux(*loaded.clip);
    count = PickOnsets(curve, AutoDelta(curve, 1.0)).size();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  const double minutes = static_cast<double>(loaded.clip->FrameCount()) / loaded.clip->sampleRate / 60;
  // The floor: the same number of 1024-point real transforms alone, four at a time.
  const std::int64_t hops = FluxHopCount(loaded.clip->FrameCount());
  FourSpectra spectra(FluxCurve::Window);
  std::fill_n(spectra.Input(), FluxCurve::Window * FourSpectra::Lanes, 0.25f);
  std::vector<double> fftMs;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t n = 0; n < hops; n += FourSpectra::Lanes) {
      spectra.Input()[n % FluxCurve::Window] += 1e-7f;
      spectra.Transform();
    }
    fftMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(fftMs.begin(), fftMs.end());
  std::printf("%.3f %zu %.3f\n", ms[ms.size() / 2] / minutes, count, fftMs[fftMs.size() / 2] / minutes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "make") return Make(args[1]);
  if (args.size() == 2 && args[0] == "midi") return MakeMidi(args[1]);
  if (args.size() >= 2 && args[0] == "ours") return Ours(args[1], args.size() > 2 ? args[2] : "auto");
  if (args.size() == 4 && args[0] == "hard") return MakeHardSongs(args[1], args[2], args[3]);
  if (args.size() == 2 && args[0] == "wet") return MakeWet(args[1], 0);
  if (args.size() == 2 && args[0] == "truth") return WriteRenderedTruth(args[1]);
  if (args.size() == 2 && args[0] == "curve") {
    const SoundLoadResult loaded = LoadSound(args[1]);
    if (!loaded.clip) return 1;
    const FluxCurve curve = ComputeSpectralFlux(*loaded.clip);
    std::printf("# level %.5f auto %.5f\n", NoveltyLevel(curve), AutoDelta(curve, 1.0));
    for (std::size_t n = 0; n < curve.values.size(); ++n)
      std::printf("%.4f %.5f %.3f\n", static_cast<double>(n) * FluxCurve::Hop / curve.sampleRate, curve.values[n], curve.shape[n]);
    return 0;
  }
  if (args.size() == 3 && args[0] == "chart") return Chart(args[1], args[2]);
  if (args.size() >= 3 && args[0] == "score") return Score(args[1], args[2], args.size() > 3 ? std::atof(args[3].c_str()) : 5.0);
  if (args.size() == 3 && args[0] == "speed") return Speed(args[1], std::atoi(args[2].c_str()));
  std::fprintf(stderr, "usage: onset_tools make DIR | midi DIR | ours WAV [DELTA] | score BASE DETECTED [MS] | speed WAV RUNS\n");
  return 2;
}
