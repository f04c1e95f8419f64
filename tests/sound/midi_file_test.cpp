/*
 * Builds MIDI files in memory with the fixture classes and checks what ParseMidiFile reads from
 * them: division, track names, note starts and tempos. Events are written with delta times but
 * come back at absolute ticks, so the expected values are running sums. Refused input must give no
 * file and a specific MidiError.
 */
#include "sound/midi_file.h"

#include <gtest/gtest.h>

#include "fixtures/midi_fixtures.h"

namespace {

using Ticks = std::vector<std::uint64_t>;

// Quarter, eighth, then quarter triplets, at `ppq` ticks per quarter; notes
// end with velocity-0 note-ons or note-offs, with or without running status.
MidiTrackBytes Pattern(std::uint32_t ppq, bool running, bool zeroVelocityOffs) {
  MidiTrackBytes track(running);
  track.Name("Drums");
  // The lengths sum to four quarters. Each note starts right when the one before it ends, so a
  // start is the sum of the lengths before it.
  const std::uint32_t lengths[] = {ppq, ppq / 2, ppq / 2, ppq * 2 / 3, ppq * 2 / 3, ppq * 2 / 3};
  for (std::uint32_t length : lengths) {
    track.NoteOn(0, 36);
    if (zeroVelocityOffs)
      track.NoteOffAsZeroVelocity(length, 36);
    else
      track.NoteOff(length, 36);
  }
  return track.End();
}

Ticks PatternStarts(std::uint64_t ppq) {
  // Multiplies before dividing to stay exact in whole ticks: at 96 per quarter the starts are 0,
  // 96, 144, 192, 256 and 320.
  return {0, ppq, ppq * 3 / 2, ppq * 2, ppq * 2 + ppq * 2 / 3, ppq * 2 + ppq * 4 / 3};
}

}  // namespace

TEST(MidiFile, NoteStartsAtEveryDivisionWithAndWithoutRunningStatus) {
  for (std::uint16_t ppq : {96, 480, 960})
    for (bool running : {true, false})
      for (bool zeroOffs : {true, false}) {
        SCOPED_TRACE(testing::Message() << ppq << (running ? " running" : "") << (zeroOffs ? " zero-velocity offs" : ""));
        const MidiReadResult read = ParseMidiFile(MidiFileBytes(0, ppq, {Pattern(ppq, running, zeroOffs)}));
        ASSERT_TRUE(read.file);
        EXPECT_EQ(read.file->ticksPerQuarter, ppq);
        ASSERT_EQ(read.file->tracks.size(), 1u);
        EXPECT_EQ(read.file->tracks[0].name, "Drums");
        EXPECT_EQ(read.file->tracks[0].noteStarts, PatternStarts(ppq));
      }
}

TEST(MidiFile, TypeOneTracksTemposAndOtherEvents) {
  MidiTrackBytes conductor;
  // 428571 microseconds a quarter is about 140 BPM. The second, equal tempo must still be reported
  // as its own entry.
  conductor.Name("tempo").Tempo(0, 428571).Tempo(960, 428571).End();
  MidiTrackBytes bass;
  bass.Name("Bass").ProgramChange(0, 33).SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).NoteOn(10, 40).NoteOn(470, 41).End();
  std::vector<std::uint8_t> bytes = MidiFileBytes(1, 480, {conductor, bass});
  // An unknown chunk between the tracks is skipped.
  const std::vector<std::uint8_t> alien = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
  // 14 bytes of file header chunk and 8 of track chunk header come before the conductor's events,
  // so this lands exactly between the two tracks; elsewhere the insert would corrupt a chunk.
  bytes.insert(bytes.begin() + 14 + 8 + static_cast<std::ptrdiff_t>(conductor.Bytes().size()), alien.begin(), alien.end());
  const MidiReadResult read = ParseMidiFile(bytes);
  ASSERT_TRUE(read.file) << static_cast<int>(read.error);
  ASSERT_EQ(read.file->tracks.size(), 2u);
  // A track without notes keeps its place in the list.
  EXPECT_TRUE(read.file->tracks[0].noteStarts.empty());
  EXPECT_EQ(read.file->tracks[1].name, "Bass");
  // The second delta of 470 counts from tick 10.
  EXPECT_EQ(read.file->tracks[1].noteStarts, (Ticks{10, 480}));
  ASSERT_EQ(read.file->tempos.size(), 2u);
  EXPECT_EQ(read.file->tempos[1].tick, 960u);
  EXPECT_EQ(read.file->tempos[1].microsPerQuarter, 428571u);
}

TEST(MidiFile, RefusesWhatItCannotRead) {
  MidiTrackBytes notes;
  notes.NoteOn(0, 36).NoteOn(96, 38).End();
  const std::vector<std::uint8_t> good = MidiFileBytes(0, 96, {notes});
  std::vector<std::uint8_t> smpte = MidiFileBytes(0, 0xE728, {notes});  // -25 fps, 40 per frame
  std::vector<std::uint8_t> format2 = MidiFileBytes(2, 96, {notes});
  std::vector<std::uint8_t> zeroDivision = MidiFileBytes(0, 0, {notes});
  MidiTrackBytes strayData;
  strayData.Raw({0x00, 0x40, 0x40}).End();  // a data byte with no status before it
  MidiTrackBytes longNumber;
  // A MIDI delta time takes at most four bytes; here the fourth still has its high bit set, which
  // asks for a fifth.
  longNumber.Raw({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x40, 0x40});
  MidiTrackBytes systemMessage;
  systemMessage.Raw({0x00, 0xF8});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    MidiError error;
  } cases[] = {
      {"empty", {}, MidiError::NotMidi},
      {"RIFF", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, MidiError::NotMidi},
      {"header too short", {'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 0}, MidiError::NotMidi},
      {"SMPTE division", smpte, MidiError::SmpteDivision},
      {"format 2", format2, MidiError::UnsupportedFormat},
      {"division 0", zeroDivision, MidiError::BadData},
      {"data byte without status", MidiFileBytes(0, 96, {strayData}), MidiError::BadData},
      {"five-byte number", MidiFileBytes(0, 96, {longNumber}), MidiError::BadData},
      {"system message", MidiFileBytes(0, 96, {systemMessage}), MidiError::BadData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MidiReadResult read = ParseMidiFile(c.bytes);
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error, c.error);
  }
  // Every cut of a good file short of its end is truncated (or, inside the header, not MIDI).
  for (std::size_t size = 4; size < good.size(); ++size) {
    const MidiReadResult read = ParseMidiFile({good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)});
    EXPECT_FALSE(read.file) << size;
    // A cut inside the header also counts as Truncated, unlike the table's header that declares
    // only 5 bytes of content, which is NotMidi.
    EXPECT_EQ(read.error, MidiError::Truncated) << size;
  }
  EXPECT_TRUE(ParseMidiFile(good).file);
}
