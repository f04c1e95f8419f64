/*
 * Drops MIDI files built in memory on a scripted session and checks the cut positions proposed
 * from their notes. A file is written to a fresh folder, dropped, and taken within two frames; its
 * note times are scaled to marker ticks, 48 to the quarter note, and equal ticks are merged.
 * Results are compared as tick lists, as the proposal line and as the dialogs' texts. A sound has
 * to be loaded first, and a refused file must leave the layout and the sound as they were and show
 * no proposals.
 */
#include "editor/midi_proposals.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <filesystem>

#include "editor/save_file.h"
#include "fixtures/midi_fixtures.h"
#include "screen/proposal_texts.h"
#include "support/marked_ticks.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

using Ticks = std::vector<std::int32_t>;

struct MidiSession : Session {
  std::filesystem::path folder = FreshTestFolder();
  MidiSession() {
    LoadSound(SoundLastingTicks(8 * TicksPerMeasure));
    Frames(2);
  }
  // Writes the file, drops it and runs the frames that take it.
  void DropMidi(const std::vector<std::uint8_t>& bytes, const std::string& name = "song.mid") {
    const std::filesystem::path path = folder / name;
    WriteFileBytes(path, bytes);
    Drop({path.string()});
    Frames(2);
  }
  std::string Line() const { return ProposalLine(Editor().proposals); }
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (const auto& shown : dialogs.shown) texts.push_back(shown.text);
    return texts;
  }
};

// Eighths, then eighth triplets, then sixteenths, at `ppq`.
MidiTrackBytes Notes(std::uint32_t ppq, const std::string& name, std::uint8_t key) {
  MidiTrackBytes track;
  // The first note starts after an eighth rest, at marker tick 24, and lasts a sixteenth; the
  // further rest of ppq / 4 brings the first triplet to tick 48.
  track.Name(name).NoteOn(ppq / 2, key).NoteOffAsZeroVelocity(ppq / 4, key);
  std::uint32_t rest = ppq / 4;
  for (int i = 0; i < 3; ++i) {
    // Delta times count from the event before, so the rest is spent on the first triplet and the
    // others follow at once: 48, 64, 80. The sixteenths then fall on 96, 108, 120 and 132.
    track.NoteOn(rest, key).NoteOffAsZeroVelocity(ppq / 3, key);
    rest = 0;
  }
  for (int i = 0; i < 4; ++i) track.NoteOn(0, key).NoteOffAsZeroVelocity(ppq / 4, key);
  return track.End();
}

}  // namespace

TEST(MidiProposals, MarkerTicksAtEveryDivisionIncludingTriplets) {
  // All three divisions are multiples of 12, so halves, thirds and quarters of a beat come out
  // whole and give the same ticks: a triplet of 32, 160 or 320 file ticks is 16 marker ticks.
  for (std::uint16_t ppq : {96, 480, 960}) {
    SCOPED_TRACE(ppq);
    MidiSession session;
    MidiTrackBytes conductor;
    conductor.Tempo(0, 500000).End();  // 120 BPM: no question
    session.DropMidi(MidiFileBytes(1, ppq, {conductor, Notes(ppq, "Kick", 36)}));
    EXPECT_TRUE(session.dialogs.shown.empty());
    EXPECT_EQ(session.Editor().proposals.ticks, (Ticks{24, 48, 64, 80, 96, 108, 120, 132}));
    EXPECT_EQ(session.Line(), "候補 8（統合 0）MIDI 全トラック");
  }
  EXPECT_EQ(MidiTickToMarkerTick(1, 480), 0);    // 0.1 tick
  EXPECT_EQ(MidiTickToMarkerTick(5, 480), 1);    // 0.5 tick rounds up
  EXPECT_EQ(MidiTickToMarkerTick(160, 480), 16); // an eighth triplet
}

TEST(MidiProposals, NotesFromTheSoundsEndOnAreNotProposed) {
  MidiSession session;  // 8 measures: the end at tick 1536
  MidiTrackBytes track;
  // At 480 to the quarter, 10 file ticks are one marker tick: 15350 × 48 / 480 = 1535, the last
  // tick inside the sound. The note at tick 0 is not proposed either; the layout carries a marker
  // there anyway.
  track.NoteOn(0, 36).NoteOn(15350, 36).NoteOn(10, 36).NoteOn(10, 36).End();  // ticks 0, 1535, 1536, 1537
  session.DropMidi(MidiFileBytes(0, 480, {track}));
  EXPECT_EQ(session.Editor().proposals.ticks, (Ticks{1535}));
  EXPECT_EQ(session.Line(), "候補 1（統合 0）MIDI 全トラック");
}

TEST(MidiProposals, NCyclesTheTracksAndHAcceptsTheShownOnes) {
  MidiSession session;
  MidiTrackBytes snare;
  snare.Name("Snare").NoteOn(480, 38).NoteOn(960, 38).End();  // beats 2 and 4
  session.DropMidi(MidiFileBytes(1, 480, {Notes(480, "Kick", 36), snare}));
  // Eight notes and two make ten; tick 48 is in both tracks, so one is merged and nine remain. The
  // tracks hold no tempo event, for which the MIDI file standard assumes 120 BPM, the session's
  // own value.
  EXPECT_EQ(session.Line(), "候補 9（統合 1）MIDI 全トラック");  // beat 2 is in both
  session.Tap(key::N);
  EXPECT_EQ(session.Line(), "候補 8（統合 0）MIDI 1/2 Kick");
  session.Tap(key::N);
  EXPECT_EQ(session.Line(), "候補 2（統合 0）MIDI 2/2 Snare");
  EXPECT_EQ(session.Editor().proposals.ticks, (Ticks{48, 144}));
  // With the snare track shown, the kick's ticks must not become markers.
  session.Tap(key::H);
  EXPECT_EQ(MarkedTicks(session.Editor()), (std::vector<int>{0, 48, 144}));
  session.Tap(key::N);
  // Past the last track N comes back to all of them. The accepted ticks 48 and 144 are still
  // counted, so the numbers are the same as at first.
  EXPECT_EQ(session.Line(), "候補 9（統合 1）MIDI 全トラック");
  // F and G belong to the onsets: no change here.
  session.Tap(key::G);
  EXPECT_EQ(session.Line(), "候補 9（統合 1）MIDI 全トラック");
}

TEST(MidiProposals, AnotherTempoIsOfferedAndTakenOnlyOnYes) {
  for (bool yes : {false, true}) {
    MidiSession session;
    MidiTrackBytes conductor;
    conductor.Tempo(0, 428571).End();  // 140.00 BPM
    session.Answer(yes);
    session.DropMidi(MidiFileBytes(1, 480, {conductor, Notes(480, "Kick", 36)}));
    EXPECT_EQ(session.Shown(), std::vector<std::string>{"MIDIファイルのテンポは BPM 140.00 です。\nこのBPMにしますか？"});
    EXPECT_EQ(session.Editor().Bpm100(), yes ? 14000 : 12000);
    // The proposals come with either answer, since note times scale by the quarter note and not by
    // seconds.
    EXPECT_EQ(session.Editor().proposals.ticks.size(), 8u);
    if (yes) {  // one undo step
      // A single Ctrl+Z has to bring 120.00 back. The frame in between lets Ctrl be read before Z,
      // which alone would set a marker.
      session.Press(key::LeftCtrl);
      session.Frames(1);
      session.Tap(key::Z);
      EXPECT_EQ(session.Editor().Bpm100(), 12000);
    }
  }
}

TEST(MidiProposals, RefusalsSayWhyAndChangeNothing) {
  MidiTrackBytes changing;
  // From 500000 to 400000 µs a quarter is a change from 120 to 150 BPM, 1920 / 480 = 4 quarters
  // into the file.
  changing.Tempo(0, 500000).Tempo(1920, 400000).End();
  MidiTrackBytes notes = Notes(480, "Kick", 36);
  const std::vector<std::uint8_t> good = MidiFileBytes(0, 480, {notes});
  MidiTrackBytes empty;
  empty.Name("nothing").End();
  // One tempo each: no song is that fast or slow, so the file is taken for broken.
  const auto tempo = [](std::uint32_t micros) {
    MidiTrackBytes track;
    track.Tempo(0, micros).End();
    return track;
  };
  // A case differs from a usable file in one respect, so the reason can be pinned to it. 0xE728
  // has its top bit set, which marks an SMPTE division in a MIDI header. Tempos convert as
  // 60,000,000 / µs: 60000 gives 1000.00 and 2100000 gives 28.57, one above and one below the
  // accepted range.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string reason;
  } cases[] = {
      {"tempo change", MidiFileBytes(1, 480, {changing, notes}), "途中でテンポが変わるファイルには対応していません。"},
      {"SMPTE", MidiFileBytes(0, 0xE728, {notes}), "時間単位がSMPTE形式のファイルには対応していません。"},
      {"truncated", {good.begin(), good.end() - 5}, "ファイルが途中で切れています。"},
      {"format 2", MidiFileBytes(2, 480, {notes}), "SMFのフォーマット2には対応していません。"},
      {"no notes", MidiFileBytes(0, 480, {empty}), "ノートがありません。"},
      {"1 µs per quarter", MidiFileBytes(1, 480, {tempo(1), notes}), "テンポ（BPM 60000000.00）が30〜999.99の範囲外です。"},
      {"1000 BPM", MidiFileBytes(1, 480, {tempo(60000), notes}), "テンポ（BPM 1000.00）が30〜999.99の範囲外です。"},
      {"28.57 BPM", MidiFileBytes(1, 480, {tempo(2100000), notes}), "テンポ（BPM 28.57）が30〜999.99の範囲外です。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiSession session;
    session.Editor().layout.markers[96] = 1;
    // This frame lets the marker settle before the snapshot, so a difference found later comes
    // from the drop.
    session.Frames(1);
    const SliceEditor before = session.Editor();
    session.DropMidi(c.bytes);
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    EXPECT_FALSE(session.dialogs.shown[0].question);
    EXPECT_EQ(session.dialogs.shown[0].text,
              "MIDIファイルを使えませんでした。\n" + (session.folder / "song.mid").string() + "\n" + c.reason);
    // Comparing the bytes a save would write covers the layout without naming its fields.
    EXPECT_EQ(SaveFileBytes(session.Editor().layout), SaveFileBytes(before.layout));
    EXPECT_FALSE(session.Editor().proposals.visible);
    EXPECT_EQ(session.Editor().sound, before.sound);  // the sound stays loaded
  }
}

TEST(MidiProposals, WithoutASoundTheDropSaysASoundComesFirst) {
  std::vector<std::pair<std::string, std::string>> names = {{"a.wav", "a.wav"}};
#ifndef _WIN32
  names.push_back({"a\nb.wav", "a\\nb.wav"});  // spelled out: the name keeps to its line
#endif
  for (const auto& [name, shown] : names) {
    // A plain Session is used because MidiSession would load a sound.
    Session session;
    const std::filesystem::path folder = FreshTestFolder();
    // The content decides and not the extension: MIDI bytes under a .wav name still lead to the
    // MIDI message.
    WriteFileBytes(folder / name, MidiFileBytes(0, 480, {Notes(480, "Kick", 36)}));  // named as a sound
    session.Drop({(folder / name).string()});
    session.Frames(2);
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    EXPECT_EQ(session.dialogs.shown[0].text,
              "MIDIファイルの候補は、サウンドを読み込んでから使えます。\n" + (folder / shown).string());
    EXPECT_EQ(session.Editor().sound, nullptr);
  }
}

TEST(MidiProposals, TheCommandLinesFileIsTakenAfterItsSound) {
  Session session;
  const std::filesystem::path folder = FreshTestFolder();
  SoundClip clip = SoundLastingTicks(4 * TicksPerMeasure);
  ASSERT_TRUE(WriteFileBytes(folder / "notes.mid", MidiFileBytes(0, 96, {Notes(96, "Kick", 36)})));
  session.LoadSound(std::move(clip));
  // The path is set once the sound is loaded, the order that proposals need. Taking the file
  // empties the path.
  session.platform.startMidiPath = (folder / "notes.mid").string();
  session.Frames(1);
  EXPECT_TRUE(session.platform.startMidiPath.empty());
  EXPECT_EQ(session.Editor().proposals.ticks, (Ticks{24, 48, 64, 80, 96, 108, 120, 132}));
}
