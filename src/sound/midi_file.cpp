/*
 * Walks a Standard MIDI File chunk by chunk and collects note starts, track names and tempo
 * changes. ParseMidiFile checks the header, then hands each track chunk to TrackEvents with a
 * cursor that ends where the chunk does, so an event cannot read into the next chunk. Meta events
 * go on to MetaEvent, which fills both the track and the file-wide tempo list. An error ends the
 * parsing and no partial result is returned.
 */
#include "sound/midi_file.h"

#include <algorithm>
#include <cstring>

namespace {

// Reads forward through [at, end); every read says whether the bytes were there.
class Cursor {
 public:
  Cursor(const std::uint8_t* at, const std::uint8_t* end) : at_(at), end_(end) {}
  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }
  bool Byte(std::uint8_t& out) {
    if (at_ == end_) return false;
    out = *at_++;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > Left()) return false;
    at_ += count;
    return true;
  }
  const std::uint8_t* At() const { return at_; }
  // Does not check the bounds itself: callers compare Left() first. The bytes 0x01 0xE0 give 480.
  std::uint32_t BigEndian(int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | at_[i];
    at_ += bytes;
    return value;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

enum class Read { Ok, Truncated, Bad };

// A variable-length number: at most four bytes of seven bits.
Read Number(Cursor& in, std::uint32_t& value) {
  value = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t byte = 0;
    if (!in.Byte(byte)) return Read::Truncated;
    // The high bit says that more bytes follow: 0x81 0x48 gives 1 << 7 | 72 = 200.
    value = value << 7 | (byte & 0x7Fu);
    if ((byte & 0x80) == 0) return Read::Ok;
  }
  return Read::Bad;
}

bool ValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length; 0 marks a byte that cannot start a character,
    // such as 0x80.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (int k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(length);
  }
  return true;
}

std::string TrackName(const std::uint8_t* data, std::size_t length) {
  std::string name(reinterpret_cast<const char*>(data), length);
  // All or nothing: a single broken sequence turns every byte from 0x80 up into a question mark,
  // valid sequences included.
  if (!ValidUtf8(name))
    for (char& c : name)
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return name;
}

// Data bytes after a channel status: one for program change and channel pressure, else two.
int DataBytes(std::uint8_t status) {
  const int kind = status >> 4;
  return kind == 0xC || kind == 0xD ? 1 : 2;
}

Read MetaEvent(Cursor& in, std::uint64_t tick, MidiTrack& track, MidiFile& file, bool& ended) {
  std::uint8_t type = 0;
  if (!in.Byte(type)) return Read::Truncated;
  std::uint32_t length = 0;
  if (const Read r = Number(in, length); r != Read::Ok) return r;
  // Checked before the payload is looked at, since the reads below rely on all of its bytes being
  // there.
  if (length > in.Left()) return Read::Truncated;
  const std::uint8_t* data = in.At();
  if (type == 0x2F) ended = true;
  if (type == 0x03 && track.name.empty()) track.name = TrackName(data, length);
  // Three bytes, highest first: 0x07 0xA1 0x20 is 500000 microseconds per quarter, or 120 BPM.
  if (type == 0x51 && length >= 3)
    file.tempos.push_back({tick, static_cast<std::uint32_t>(data[0] << 16 | data[1] << 8 | data[2])});
  // Moves past the whole payload whatever the type, so events not used here, and extra bytes in
  // those that are, do no harm.
  in.Skip(length);
  return Read::Ok;
}

// The cursor is taken by value, so the caller's own stays at the start of the chunk.
Read TrackEvents(Cursor in, MidiTrack& track, MidiFile& file) {
  std::uint64_t tick = 0;
  std::uint8_t running = 0;  // the last channel status; 0 when none may run on
  bool ended = false;
  while (!ended && in.Left() > 0) {
    std::uint32_t delta = 0;
    if (const Read r = Number(in, delta); r != Read::Ok) return r;
    // Added for every event, also those skipped below, because each delta counts from the event
    // before it.
    tick += delta;
    std::uint8_t first = 0;
    if (!in.Byte(first)) return Read::Truncated;
    if (first == 0xFF) {
      // Meta and system exclusive events cancel the running status, so the next channel event must
      // bring its own.
      running = 0;
      if (const Read r = MetaEvent(in, tick, track, file, ended); r != Read::Ok) return r;
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      running = 0;
      std::uint32_t length = 0;
      if (const Read r = Number(in, length); r != Read::Ok) return r;
      if (!in.Skip(length)) return Read::Truncated;
      continue;
    }
    if (first >= 0xF1) return Read::Bad;  // system messages have no place in a file
    std::uint8_t status = running;
    std::uint8_t data[2] = {0, 0};
    int filled = 0;
    if (first & 0x80) {
      status = first;
    } else {
      if (status == 0) return Read::Bad;  // a data byte with no status to run on
      // Running status: after 0x90 0x3C 0x40, an event that starts with 0x3E is another note-on,
      // and 0x3E is already its first data byte.
      data[filled++] = first;
    }
    running = status;
    // A one-byte message under running status is complete by now and reads nothing more.
    while (filled < DataBytes(status))
      if (!in.Byte(data[filled++])) return Read::Truncated;
    // A note-on with velocity 0 is a note-off.
    if ((status >> 4) == 0x9 && data[1] > 0) track.noteStarts.push_back(tick);
  }
  return Read::Ok;
}

MidiReadResult Failed(MidiError error) { return {std::nullopt, error}; }

}  // namespace

bool StartsAsMidi(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

MidiReadResult ParseMidiFile(const std::vector<std::uint8_t>& bytes) {
  if (!StartsAsMidi(bytes)) return Failed(MidiError::NotMidi);
  Cursor in(bytes.data() + 4, bytes.data() + bytes.size());
  if (in.Left() < 4) return Failed(MidiError::Truncated);
  const std::uint32_t headerLength = in.BigEndian(4);
  if (headerLength < 6) return Failed(MidiError::NotMidi);
  if (in.Left() < headerLength) return Failed(MidiError::Truncated);
  MidiFile file;
  file.format = static_cast<std::int32_t>(in.BigEndian(2));
  const std::uint32_t trackCount = in.BigEndian(2);
  const std::uint32_t division = in.BigEndian(2);
  // A header may be longer than the six bytes read; the rest is passed over.
  in.Skip(headerLength - 6);
  if (file.format > 1) return Failed(MidiError::UnsupportedFormat);
  if (division & 0x8000) return Failed(MidiError::SmpteDivision);
  if (division == 0) return Failed(MidiError::BadData);
  file.ticksPerQuarter = static_cast<std::int32_t>(division);

  // Only track chunks count towards the total, so others may stand between them. Bytes after the
  // last track are not looked at.
  while (file.tracks.size() < trackCount) {
    if (in.Left() < 8) return Failed(MidiError::Truncated);
    const bool isTrack = std::memcmp(in.At(), "MTrk", 4) == 0;
    in.Skip(4);
    const std::uint32_t length = in.BigEndian(4);
    if (length > in.Left()) return Failed(MidiError::Truncated);
    if (isTrack) {
      // The reference stays valid because TrackEvents adds to the tempos but never to the tracks.
      MidiTrack& track = file.tracks.emplace_back();
      const Read read = TrackEvents(Cursor(in.At(), in.At() + length), track, file);
      if (read == Read::Truncated) return Failed(MidiError::Truncated);
      if (read == Read::Bad) return Failed(MidiError::BadData);
    }
    in.Skip(length);  // other chunks are skipped, as the format asks
  }
  return {std::move(file), MidiError::None};
}
