// The onset benchmark's harder songs, as a chart maker meets them: MIDI
// files for fluidsynth (legato strings, a pedalled piano, a band in a wet
// room, guitar strums with hand percussion) and kits mixed here from drum
// samples (a swung acoustic kit with flams and ghost notes, dense hats in
// velocity layers). Each song's music starts away from frame 0 and off a
// whole tick; its truth is the note starts (strokes within 40 ms are one) and
// the markers a chart maker would place by hand at 1/16 and at 1/192.
#include "onset_songs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "base/byte_file.h"
#include "slicing/tick_mapping.h"
#include "sound/sound_loader.h"
#include "sound/wav_writer.h"

namespace {

constexpr int Ppq = 480;  // MIDI ticks per beat: 10 per marker tick

// A note start of a song: its time in marker ticks from the sound's start
// (fractions kept, before the humanising), the 1/16 line it is written on,
// and its offset as played.
struct Start {
  double tick;
  std::int32_t line16;
  double offsetSeconds = 0;
  int channel = -1, key = 0, velocity = 0;  // the MIDI note that starts it; -1: a sample
  double latencySeconds = 0;                // from the note-on to where its sound rises
};

struct SongTruth {
  std::int32_t bpm100;
  std::int32_t rate;
  double originTicks;  // where the music's tick 0 lies, in marker ticks from the sound's start
  std::vector<Start> starts;
};

TickGrid GridOf(const SongTruth& song) {
  // The chart maker's shift: the music's origin to the nearest quarter tick.
  const double within = song.originTicks - std::floor(song.originTicks / 12 + 0.5) * 12;
  return {song.bpm100, static_cast<std::int32_t>(std::lround(within * 4)), song.rate};
}

double SecondsOf(const SongTruth& song, double ticks) { return ticks * 125.0 / song.bpm100; }

// The truth files: .onsets (seconds), .grid (BPM × 100, shift, rate), and the
// hand-placed markers of 1/16 (.lines16: each note on the line it is
// written on) and 1/192 (.lines192: the last line whose cut keeps its
// attack, or loses at most its first millisecond).
bool WriteSongTruth(const SongTruth& song, const std::string& base) {
  std::vector<std::pair<double, std::int32_t>> starts;  // seconds, 1/16 line
  for (const Start& s : song.starts) starts.push_back({SecondsOf(song, s.tick) + s.offsetSeconds + s.latencySeconds, s.line16});
  std::sort(starts.begin(), starts.end());
  const TickGrid grid = GridOf(song);
  const double shiftTicks = std::floor(song.originTicks / 12 + 0.5) * 12;
  std::ofstream onsets(base + ".onsets");
  std::set<std::int32_t> lines16, lines192;
  double last = -1;
  for (const auto& [seconds, line] : starts) {
    if (seconds - last < 0.040) continue;  // a flam, a strum, a chord: one start
    last = seconds;
    onsets << seconds << "\n";
    lines16.insert(static_cast<std::int32_t>(shiftTicks) + line * 12);
    // A cut in the first millisecond of a rise loses nothing one hears.
    const double frame = (seconds + 0.001) * song.rate;
    auto tick = static_cast<std::int32_t>(std::floor(TickAtFrame(grid, frame)));
    while (TickToSample(grid, tick) > frame) --tick;
    while (TickToSample(grid, tick + 1) <= frame) ++tick;
    lines192.insert(tick);
  }
  std::ofstream g(base + ".grid");
  g << song.bpm100 << " " << grid.shift << " " << song.rate << "\n";
  std::ofstream l16(base + ".lines16");
  for (std::int32_t t : lines16) l16 << t << "\n";
  std::ofstream l192(base + ".lines192");
  for (std::int32_t t : lines192) l192 << t << "\n";
  return true;
}

// --- MIDI songs ----------------------------------------------------------------

struct Event {
  std::uint32_t tick;
  std::vector<std::uint8_t> bytes;
};

struct MidiSong {
  SongTruth truth;
  std::vector<Event> events;
  std::mt19937 rng;
  std::uint32_t Midi(double markerTicks) const { return static_cast<std::uint32_t>(std::lround((truth.originTicks + markerTicks) * 10)); }
  void Program(int channel, int program) { events.push_back({0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)}}); }
  void Control(double at, int channel, int control, int value) {
    events.push_back({Midi(at), {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(control), static_cast<std::uint8_t>(value)}});
  }
  // A note at `at` marker ticks into the music (written on 1/16 line `line`),
  // `length` ticks long, played `late` seconds off; a start of the truth unless it continues one.
  void Note(double at, int line, int channel, int key, int velocity, double length, double late = 0, bool start = true) {
    const double lateTicks = late * truth.bpm100 / 125.0;
    events.push_back({Midi(at + lateTicks), {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity)}});
    events.push_back({Midi(at + lateTicks + length), {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key), 0}});
    if (start) truth.starts.push_back({truth.originTicks + at, line, late, channel, key, velocity});
  }
  std::vector<std::uint8_t> Bytes() {
    const std::uint32_t micros = static_cast<std::uint32_t>(std::lround(6e9 / truth.bpm100));
    events.push_back({0, {0xFF, 0x51, 3, static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)}});
    // Note-offs before note-ons of the same tick, the setup first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
      const auto rank = [](const Event& e) { return e.bytes[0] == 0xFF || (e.bytes[0] & 0xF0) == 0xC0 ? 0 : (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] == 0 ? 1 : 2; };
      return a.tick != b.tick ? a.tick < b.tick : rank(a) < rank(b);
    });
    std::vector<std::uint8_t> track;
    std::uint32_t now = 0;
    for (const Event& e : events) {
      std::uint32_t delta = e.tick - now;
      std::vector<std::uint8_t> number{static_cast<std::uint8_t>(delta & 0x7F)};
      while (delta >>= 7) number.insert(number.begin(), static_cast<std::uint8_t>(0x80 | (delta & 0x7F)));
      track.insert(track.end(), number.begin(), number.end());
      now = e.tick;
      track.insert(track.end(), e.bytes.begin(), e.bytes.end());
    }
    track.insert(track.end(), {0, 0xFF, 0x2F, 0});
    std::vector<std::uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, Ppq >> 8, Ppq & 0xFF, 'M', 'T', 'r', 'k'};
    for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<std::uint8_t>(track.size() >> s));
    file.insert(file.end(), track.begin(), track.end());
    return file;
  }
};

// Probe velocities: the note's own to the nearest ten.
int ProbeVelocity(int velocity) { return std::clamp((velocity + 5) / 10 * 10, 10, 127); }

// Each distinct note that starts the song (channel, key, velocity to the
// nearest ten) alone, 3 s apart from 1 s on, with the song's own programs
// and settings: where its rendering rises is the note's latency.
std::vector<std::uint8_t> ProbeBytes(const MidiSong& song, std::vector<std::array<int, 3>>& probes) {
  std::set<std::array<int, 3>> distinct;
  for (const Start& s : song.truth.starts)
    if (s.channel >= 0) distinct.insert({s.channel, s.key, ProbeVelocity(s.velocity)});
  probes.assign(distinct.begin(), distinct.end());
  MidiSong probe{{song.truth.bpm100, song.truth.rate, 0, {}}, {}, std::mt19937(1)};
  for (const Event& e : song.events)
    if (e.tick == 0 && (e.bytes[0] & 0xF0) != 0x90) probe.events.push_back(e);  // programs and the settings at the start
  const double ticksPerSecond = song.truth.bpm100 / 125.0;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const auto [channel, key, velocity] = probes[i];
    probe.Note((1.0 + 3.0 * static_cast<double>(i)) * ticksPerSecond, 0, channel, key, velocity, 0.3 * ticksPerSecond, 0, false);
  }
  return probe.Bytes();
}

// The song's note starts before their latency is known: BPM × 100, rate,
// origin; then per start its tick, 1/16 line, offset, channel, key, velocity.
bool WriteNotes(const SongTruth& song, const std::string& base) {
  std::ofstream out(base + ".notes");
  out.precision(10);
  out << song.bpm100 << " " << song.rate << " " << song.originTicks << "\n";
  for (const Start& s : song.starts)
    out << s.tick << " " << s.line16 << " " << s.offsetSeconds << " " << s.channel << " " << s.key << " " << s.velocity << "\n";
  return static_cast<bool>(out);
}

MidiSong NewSong(int bpm, int rate, double originTicks, unsigned seed) {
  MidiSong song{{bpm * 100, rate, originTicks, {}}, {}, std::mt19937(seed)};
  return song;
}

double Unit(std::mt19937& rng) { return std::uniform_real_distribution<double>(0, 1)(rng); }

// Legato strings and a piano with the pedal down through each bar.
MidiSong Ballad() {
  MidiSong s = NewSong(68, 44100, 72 + 3.3, 11);
  s.Program(0, 0);
  s.Program(1, 48);
  for (int c : {0, 1}) s.Control(0, c, 91, 90);
  const int chords[][4] = {{48, 55, 64, 67}, {45, 52, 60, 64}, {41, 48, 57, 60}, {43, 50, 59, 62}};
  for (int bar = 0; bar < 12; ++bar) {
    const double at = bar * 192.0;
    const int* chord = chords[bar % 4];
    s.Control(at + 2, 0, 64, 127);
    s.Control(at + 186, 0, 64, 0);
    for (int e = 0; e < 8; ++e) {  // broken chord in eighths
      const int key = chord[e % 4] + (e >= 4 ? 12 : 0);
      s.Note(at + e * 24, bar * 16 + e * 2, 0, key, 50 + static_cast<int>(Unit(s.rng) * 30), 20, 0.004 * (Unit(s.rng) - 0.5));
    }
    // The strings' melody: half notes, each tied into the next (legato).
    for (int h = 0; h < 2; ++h)
      s.Note(at + h * 96, bar * 16 + h * 8, 1, 72 + chord[(bar + h) % 4] % 12, 70, 100);
  }
  return s;
}

// Strings alone, legato, with vibrato.
MidiSong Strings() {
  MidiSong s = NewSong(80, 48000, 96 - 5.6, 12);
  s.Program(0, 48);
  s.Program(1, 40);
  s.Control(0, 0, 1, 70);
  s.Control(0, 1, 1, 90);
  for (int c : {0, 1}) s.Control(0, c, 91, 80);
  const int melody[] = {67, 69, 71, 72, 74, 72, 71, 69, 67, 64, 65, 67, 69, 67, 65, 64};
  double at = 0;
  for (int k = 0; k < 24; ++k) {
    const double length = (k % 3 == 2 ? 96 : 48);
    const int line = static_cast<int>(at / 12);
    s.Note(at, line, 1, melody[k % 16], 85, length + 6);
    if (k % 2 == 0) s.Note(at, line, 0, melody[k % 16] - 12, 70, 2 * length + 6, 0, false);
    at += length;
  }
  return s;
}

// Drums, bass and piano in a wet room; noise comes later (onset_tools wet).
MidiSong Band() {
  MidiSong s = NewSong(112, 48000, 4 * 48 + 7.1, 13);
  s.Program(0, 33);
  s.Program(1, 4);
  for (int c : {0, 1, 9}) s.Control(0, c, 91, 127);
  const int roots[] = {40, 45, 43, 38};
  for (int bar = 0; bar < 14; ++bar)
    for (int step = 0; step < 16; ++step) {
      const double at = bar * 192.0 + step * 12;
      const int line = bar * 16 + step;
      const double late = 0.006 * (Unit(s.rng) - 0.5);
      if (step == 0 || step == 8 || (step == 10 && Unit(s.rng) < 0.5)) s.Note(at, line, 9, 36, 110, 6, late);
      if (step == 4 || step == 12) s.Note(at, line, 9, 38, 105, 6, late);
      if (step % 2 == 0) s.Note(at, line, 9, 42, 60 + static_cast<int>(Unit(s.rng) * 30), 4, late);
      if (step % 4 == 0 || step == 6 || step == 14) s.Note(at, line, 0, roots[bar % 4], 95, 10, late);
      if (step == 2 || step == 10) {
        for (int k : {12, 16, 19}) s.Note(at, line, 1, roots[bar % 4] + 12 + k, 70, 30, late);
      }
    }
  return s;
}

// A steel guitar strummed (strings 5-9 ms apart, down and up) over congas and a shaker.
MidiSong Strums() {
  MidiSong s = NewSong(96, 44100, 48 + 9.4, 14);
  s.Program(0, 25);
  s.Control(0, 0, 91, 50);
  const int chords[][6] = {{40, 47, 52, 56, 59, 64}, {45, 52, 57, 61, 64, 69}, {38, 45, 50, 54, 57, 62}, {40, 47, 52, 55, 59, 64}};
  const int pattern[] = {0, 4, 6, 10, 12, 14};  // 1/16 steps of a bar that strum
  for (int bar = 0; bar < 12; ++bar) {
    for (int p = 0; p < 6; ++p) {
      const int step = pattern[p];
      const double at = bar * 192.0 + step * 12;
      const bool down = step % 4 == 0;
      const double spread = 0.005 + 0.004 * Unit(s.rng);  // 25-45 ms over the six strings
      const int* chord = chords[bar % 4];
      for (int k = 0; k < 6; ++k) {
        const int string = down ? k : 5 - k;
        s.Note(at, bar * 16 + step, 0, chord[string], down ? 95 : 70, 22, k * spread + 0.005 * (Unit(s.rng) - 0.5), k == 0);
      }
    }
    for (int step = 0; step < 16; ++step) {
      const double at = bar * 192.0 + step * 12;
      const int line = bar * 16 + step;
      const double late = 0.005 * (Unit(s.rng) - 0.5);
      if (step % 2 == 1) s.Note(at, line, 9, 82, 40 + static_cast<int>(Unit(s.rng) * 30), 4, late);
      if (step == 3 || step == 7 || step == 11) s.Note(at, line, 9, step == 7 ? 63 : 64, 90, 6, late);
    }
  }
  return s;
}

// --- sample kits ------------------------------------------------------------------

struct Sample {
  std::vector<float> mono;
  std::int64_t attack = 0;  // its first frame above a twentieth of its peak
};

std::optional<Sample> ReadSample(const std::string& path) {
  const SoundLoadResult loaded = LoadSound(path);
  if (!loaded.clip) return std::nullopt;
  const SoundClip& c = *loaded.clip;
  Sample s;
  s.mono.resize(static_cast<std::size_t>(c.FrameCount()));
  float peak = 0;
  for (std::int64_t f = 0; f < c.FrameCount(); ++f) {
    float sum = 0;
    for (int ch = 0; ch < c.channels; ++ch) sum += static_cast<float>(c.entries[static_cast<std::size_t>(c.EntryIndex(f, ch))]);
    s.mono[static_cast<std::size_t>(f)] = sum / (32768.0f * static_cast<float>(c.channels));
    peak = std::max(peak, std::fabs(s.mono[static_cast<std::size_t>(f)]));
  }
  while (s.attack < static_cast<std::int64_t>(s.mono.size()) && std::fabs(s.mono[static_cast<std::size_t>(s.attack)]) < peak / 20) ++s.attack;
  return s;
}

struct KitSong {
  SongTruth truth;
  std::vector<float> left, right;
  // A sample whose attack falls `late` seconds after music tick `at`.
  void Hit(const Sample& sample, double at, int line, float gain, float pan, double late, bool start = true) {
    const double seconds = SecondsOf(truth, truth.originTicks + at) + late;
    const std::int64_t first = std::llround(seconds * truth.rate) - sample.attack;
    for (std::size_t i = 0; i < sample.mono.size(); ++i) {
      const std::int64_t f = first + static_cast<std::int64_t>(i);
      if (f < 0 || f >= static_cast<std::int64_t>(left.size())) continue;
      left[static_cast<std::size_t>(f)] += sample.mono[i] * gain * (1 - pan);
      right[static_cast<std::size_t>(f)] += sample.mono[i] * gain * (1 + pan);
    }
    if (start) truth.starts.push_back({truth.originTicks + at, line, late});
  }
};

bool WriteKit(KitSong& song, const std::string& base) {
  SoundClip clip = MakeEmptySound(song.truth.rate, static_cast<std::int64_t>(song.left.size()), 16, 2);
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0, 0.0003f);
  float peak = 1e-9f;
  for (std::size_t f = 0; f < song.left.size(); ++f) peak = std::max({peak, std::fabs(song.left[f]), std::fabs(song.right[f])});
  for (std::size_t f = 0; f < song.left.size(); ++f)
    for (int c = 0; c < 2; ++c) {
      const float v = (c == 0 ? song.left[f] : song.right[f]) * 0.9f / peak + noise(rng);
      clip.entries[static_cast<std::size_t>(clip.EntryIndex(static_cast<std::int64_t>(f), c))] =
          static_cast<std::int32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
    }
  return WriteWav(clip, base + ".wav").Ok() && WriteSongTruth(song.truth, base);
}

KitSong NewKit(int bpm, int rate, double originTicks, double seconds) {
  KitSong k{{bpm * 100, rate, originTicks, {}}, {}, {}};
  k.left.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
  k.right = k.left;
  return k;
}

// A swung, humanised acoustic kit: flams (a grace note 15-30 ms before the
// snare), ghost notes, open hats ringing into the next steps.
bool SwungKit(const std::string& dir, const std::string& samples) {
  const auto s = [&](const char* name) { return ReadSample(samples + "/" + name + ".wav"); };
  const auto kick = s("kick"), kickSoft = s("kick_soft"), snare = s("snare"), snare2 = s("snare2"), rim = s("rimshot"),
             hat = s("hat"), hat2 = s("hat2"), open = s("hat_open");
  if (!kick || !kickSoft || !snare || !snare2 || !rim || !hat || !hat2 || !open) return false;
  KitSong k = NewKit(92, 44100, 2 * 48 - 4.7, 34);
  std::mt19937 rng(21);
  const double step = 60.0 / 92 / 4;
  for (int bar = 0; bar < 11; ++bar)
    for (int st = 0; st < 16; ++st) {
      const double at = bar * 192.0 + st * 12;
      const int line = bar * 16 + st;
      const double swing = st % 2 == 1 ? 0.24 * step : 0;  // the off 16ths late
      const auto human = [&] { return swing + 0.012 * (Unit(rng) - 0.5); };
      bool any = false;
      if (st == 0 || st == 10 || (st == 7 && Unit(rng) < 0.4)) { k.Hit(st == 7 ? *kickSoft : *kick, at, line, 1.0f, 0, human()); any = true; }
      if (st == 4 || st == 12) {
        const double late = human();
        if (Unit(rng) < 0.45) k.Hit(*snare2, at, line, 0.25f, 0.1f, late - 0.015 - 0.015 * Unit(rng));  // the flam's grace note
        k.Hit(Unit(rng) < 0.2 ? *rim : *snare, at, line, 0.9f, 0.1f, late, !(k.truth.starts.size() && k.truth.starts.back().line16 == line));
        any = true;
      }
      if (st % 2 == 0) { k.Hit(st == 14 && bar % 2 ? *open : (Unit(rng) < 0.5 ? *hat : *hat2), at, line, 0.35f + 0.25f * static_cast<float>(Unit(rng)), -0.3f, human()); any = true; }
      if (!any && Unit(rng) < 0.35) k.Hit(*snare2, at, line, 0.08f + 0.06f * static_cast<float>(Unit(rng)), 0.1f, human());
    }
  return WriteKit(k, dir + "/hard_kit");
}

// Dense hats in velocity layers: 16ths with accents, 32nd-note runs, ghost snares.
bool DenseHats(const std::string& dir, const std::string& samples) {
  const auto s = [&](const char* name) { return ReadSample(samples + "/" + name + ".wav"); };
  const auto kick = s("bd"), snare = s("sd"), ghost = s("sd_soft");
  std::vector<Sample> layers;
  for (const char* name : {"hh1", "hh2", "hh3", "hh4"})
    if (auto h = s(name)) layers.push_back(*h);
  if (!kick || !snare || !ghost || layers.size() != 4) return false;
  KitSong k = NewKit(128, 48000, 48 + 2.6, 32);
  std::mt19937 rng(22);
  for (int bar = 0; bar < 15; ++bar)
    for (int st = 0; st < 16; ++st) {
      const double at = bar * 192.0 + st * 12;
      const int line = bar * 16 + st;
      const auto human = [&] { return 0.006 * (Unit(rng) - 0.5); };
      if (st == 0 || st == 6 || st == 10) k.Hit(*kick, at, line, 1.0f, 0, human());
      if (st == 4 || st == 12) k.Hit(*snare, at, line, 0.5f, 0.1f, human());
      else if (Unit(rng) < 0.2) k.Hit(*ghost, at, line, 0.8f, 0.1f, human());
      // The layers are the dynamics; the hand adds up to 3 dB either way.
      const auto hand = [&] { return static_cast<float>(0.7 + 0.3 * Unit(rng)); };
      const int layer = st % 4 == 0 ? 3 : static_cast<int>(Unit(rng) * 3);
      k.Hit(layers[static_cast<std::size_t>(layer)], at, line, hand(), -0.3f, human());
      if (bar % 4 == 3 && st >= 8) k.Hit(layers[0], at + 6, line, hand(), -0.3f, human());  // 32nds: between the lines
    }
  return WriteKit(k, dir + "/hard_hats");
}

}  // namespace

int MakeHardSongs(const std::string& dir, const std::string& samples44, const std::string& samples48) {
  for (auto [name, song] : {std::pair{"hard_ballad", Ballad()}, std::pair{"hard_strings", Strings()}, std::pair{"hard_band", Band()},
                            std::pair{"hard_strums", Strums()}}) {
    const std::string base = dir + "/" + name;
    std::vector<std::array<int, 3>> probes;
    const std::vector<std::uint8_t> probe = ProbeBytes(song, probes);
    if (!WriteWholeFile(base + ".mid", song.Bytes()).Ok() || !WriteWholeFile(base + ".probe.mid", probe).Ok() ||
        !WriteNotes(song.truth, base))
      return 1;
    std::ofstream(base + ".rate") << song.truth.rate << "\n";
  }
  if (!SwungKit(dir, samples44) || !DenseHats(dir, samples48)) {
    std::fprintf(stderr, "onset_tools: the drum samples are missing\n");
    return 1;
  }
  return 0;
}

int MakeWet(const std::string& wav, double leadSeconds) {
  // Noise under the whole render, and noise alone before the music.
  const SoundLoadResult loaded = LoadSound(wav);
  if (!loaded.clip) return 1;
  SoundClip c = *loaded.clip;
  std::mt19937 rng(9);
  std::normal_distribution<float> noise(0, 250.0f);
  float pink = 0;
  for (std::int64_t f = 0; f < c.FrameCount(); ++f)
    for (int ch = 0; ch < c.channels; ++ch) {
      pink = 0.97f * pink + 0.03f * noise(rng) * 6;
      std::int32_t& e = c.entries[static_cast<std::size_t>(c.EntryIndex(f, ch))];
      e = std::clamp(e + static_cast<std::int32_t>(std::lround(noise(rng) * 0.5f + pink)), -32768, 32767);
    }
  (void)leadSeconds;
  return WriteWav(c, wav).Ok() ? 0 : 1;
}

int WriteRenderedTruth(const std::string& base) {
  std::ifstream notes(base + ".notes");
  SongTruth song{};
  if (!(notes >> song.bpm100 >> song.rate >> song.originTicks)) return 1;
  for (Start s{}; notes >> s.tick >> s.line16 >> s.offsetSeconds >> s.channel >> s.key >> s.velocity;) song.starts.push_back(s);
  std::set<std::array<int, 3>> distinct;
  for (const Start& s : song.starts) distinct.insert({s.channel, s.key, ProbeVelocity(s.velocity)});
  const std::vector<std::array<int, 3>> probes(distinct.begin(), distinct.end());
  const std::optional<Sample> render = ReadSample(base + ".probe.wav");
  if (!render) return 1;
  // Each probe's rise: the first frame above a twentieth of its peak and
  // four times the level just before it (a previous probe's reverb).
  std::map<std::array<int, 3>, double> latency;
  const auto& m = render->mono;
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const auto at = static_cast<std::size_t>((1.0 + 3.0 * static_cast<double>(i)) * song.rate);
    const std::size_t end = std::min(m.size(), at + static_cast<std::size_t>(song.rate));
    if (at >= end) return 1;
    float peak = 0, before = 0;
    for (std::size_t f = at; f < end; ++f) peak = std::max(peak, std::fabs(m[f]));
    for (std::size_t f = at - static_cast<std::size_t>(song.rate / 20); f < at; ++f) before = std::max(before, std::fabs(m[f]));
    std::size_t f = at;
    while (f < end && std::fabs(m[f]) < std::max(peak / 20, 4 * before)) ++f;
    latency[probes[i]] = static_cast<double>(f - at) / song.rate;
  }
  for (Start& s : song.starts) s.latencySeconds = latency[{s.channel, s.key, ProbeVelocity(s.velocity)}];
  return WriteSongTruth(song, base) ? 0 : 1;
}
