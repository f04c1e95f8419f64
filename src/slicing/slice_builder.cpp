#include "slicing/slice_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "base/byte_file.h"
#include "sound/wav_writer.h"

namespace {

// Degrees to radians with this decimal constant, not a closer value of pi/180:
// the slices' sample values depend on it.
constexpr double DegreesToRadians = 0.01745329252;
constexpr std::int64_t SilenceFadeFrames = 11025;
constexpr std::int64_t ClosingSilenceFrames = 10;

// The fade-in and the tail use whole degrees only, so one table serves both.
const std::array<double, 91>& SineOfDegrees() {
  static const std::array<double, 91> table = [] {
    std::array<double, 91> t{};
    for (int degrees = 0; degrees <= 90; ++degrees) t[degrees] = std::sin(degrees * DegreesToRadians);
    return t;
  }();
  return table;
}

// cos of (k × 90 ÷ 11025) degrees for every frame k of the silence fade.
const std::vector<double>& SilenceFade() {
  static const std::vector<double> table = [] {
    std::vector<double> t(SilenceFadeFrames);
    for (std::int64_t k = 0; k < SilenceFadeFrames; ++k)
      t[k] = std::cos(((k * 90.0) / SilenceFadeFrames) * DegreesToRadians);
    return t;
  }();
  return table;
}

std::int32_t Truncate(double value) { return static_cast<std::int32_t>(value); }

// Frame-indexed access to one channel offset of a record, bounded by the record.
class Channel {
 public:
  Channel(const SoundClip& record, int offset)
      : record_(record), offset_(offset), frames_(std::max<std::int64_t>(record.FrameCount(), 0)) {}

  std::int64_t Frames() const { return frames_; }
  // Before frame 0 reads frame 0; past the last frame reads silence.
  std::int32_t Read(std::int64_t frame) const {
    const std::int64_t index = Index(std::max<std::int64_t>(frame, 0));
    return index >= 0 ? record_.entries[index] : 0;
  }

 protected:
  // The entry of `frame`, or -1 when the record does not hold it.
  std::int64_t Index(std::int64_t frame) const {
    if (frame < 0 || frame >= frames_) return -1;
    const std::int64_t index = record_.EntryIndex(frame, offset_);
    return index < record_.entryCount ? index : -1;
  }

  const SoundClip& record_;
  int offset_;
  std::int64_t frames_;
};

class WritableChannel : public Channel {
 public:
  WritableChannel(SoundClip& record, int offset) : Channel(record, offset), entries_(record.entries) {}
  void Write(std::int64_t frame, std::int32_t value) {
    const std::int64_t index = Index(frame);
    if (index >= 0) entries_[index] = value;
  }
  void Scale(std::int64_t frame, double factor) {
    const std::int64_t index = Index(frame);
    if (index >= 0) entries_[index] = Truncate(factor * entries_[index]);
  }

 private:
  std::vector<std::int32_t>& entries_;
};

struct SliceSpan {
  std::int64_t start;    // may be negative
  std::int64_t end;      // at most the source's frame count
  std::int64_t fadeLen;  // fade-in frames
  std::int64_t tailLen;  // tail frames
  std::int64_t total;    // the source's frame count
};

SliceSpan MakeSpan(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame, std::int32_t tailMs) {
  SliceSpan span{};
  span.total = std::max<std::int64_t>(source.FrameCount(), 0);
  span.fadeLen = std::max<std::int64_t>(source.sampleRate / 315, 0);
  span.tailLen = std::max<std::int64_t>(static_cast<std::int64_t>(source.sampleRate) * tailMs / 1000, 0);
  span.start = startFrame;
  span.end = std::min(endFrame, span.total);
  return span;
}

// The frames of the shaped slice; 0 when it holds nothing or would not fit a record.
std::int64_t ShapedFrameCount(const SoundClip& source, const SliceSpan& span) {
  const std::int64_t frames = span.end < span.start ? 0 : span.end - span.start + span.tailLen + ClosingSilenceFrames;
  const std::int64_t entries = frames * source.bitsPerSample * source.channels / 8;
  if (entries <= 0 || entries > std::numeric_limits<std::int32_t>::max()) return 0;
  return frames;
}

void FadeIn(const Channel& source, WritableChannel& slice, const SliceSpan& span) {
  const auto& sine = SineOfDegrees();
  for (std::int64_t j = 0; j < span.fadeLen; ++j) {
    const std::int64_t degrees = (j * 90) / span.fadeLen;
    slice.Write(j, Truncate(sine[degrees] * source.Read(span.start + j)));
  }
}

void CopyFrames(const Channel& source, WritableChannel& slice, const SliceSpan& span) {
  for (std::int64_t i = span.start + span.fadeLen; i < span.end; ++i) slice.Write(i - span.start, source.Read(i));
}

// The copy for 16-bit records, where the channels together cover every entry
// and the odd entries are 0 in both records: whole runs of entries at once,
// the same result as copying value by value.
bool CopyAllChannelsAtOnce(const SoundClip& source, SoundClip& slice, const SliceSpan& span) {
  if (source.bitsPerSample != 16 || source.channels <= 0) return false;
  const std::int64_t entriesPerFrame = 2 * source.channels;
  std::int64_t from = span.start + span.fadeLen;
  for (; from < 0 && from < span.end; ++from) {
    for (std::int64_t e = 0; e < entriesPerFrame && e < source.entryCount; ++e)
      slice.entries[(from - span.start) * entriesPerFrame + e] = source.entries[e];
  }
  if (from < span.end) {
    std::memcpy(&slice.entries[(from - span.start) * entriesPerFrame], &source.entries[from * entriesPerFrame],
                static_cast<std::size_t>((span.end - from) * entriesPerFrame) * sizeof(std::int32_t));
  }
  return true;
}

// The tail's values for one channel offset. It plays on past the end, fading
// out; at the first strict change of sign (or at the end of the source) it
// skips one frame, which keeps what was there, then runs backward with the
// sign inverted.
struct TailRun {
  std::vector<std::int32_t> values;  // one per tail frame
  std::int64_t skipped = -1;         // the tail frame not written, if any
};

TailRun TailValues(const Channel& source, const SliceSpan& span) {
  const auto& sine = SineOfDegrees();
  TailRun run;
  run.values.assign(static_cast<std::size_t>(span.tailLen), 0);
  std::int64_t i = span.end;
  int direction = 1;
  std::int64_t previous = 0;
  for (std::int64_t k = 0; k < span.tailLen; ++k) {
    const bool forward = direction == 1;
    const std::int32_t value = (forward && i >= span.total) ? 0 : source.Read(i);
    if (forward && (i >= span.total || previous * value < 0)) {
      direction = -1;
      i -= 1;
      run.skipped = k;
    } else {
      const std::int64_t degrees = (90 * (span.tailLen - k)) / span.tailLen;
      run.values[k] = Truncate(sine[degrees] * value * direction);
      previous = value;
    }
    i += direction;
  }
  return run;
}

void Tail(const Channel& source, WritableChannel& slice, const SliceSpan& span) {
  const TailRun run = TailValues(source, span);
  for (std::int64_t k = 0; k < span.tailLen; ++k)
    if (k != run.skipped) slice.Write(span.end - span.start + k, run.values[k]);
}

// 65536 halved once per 6 dB: -24 dB gives 4096, -72 dB 16.
std::int64_t SilenceThreshold(std::int32_t silenceDb) {
  if (silenceDb == 0) return 0;
  return 65536 >> std::clamp<std::int64_t>(silenceDb / -6, 0, 17);
}

std::int64_t Magnitude(std::int32_t value) { return std::llabs(static_cast<long long>(value)); }

// The start of the last group of four entries whose first or third value
// rises above the threshold, scanning back from the end; negative when none does.
template <typename ValueAt>
std::int64_t LastLoudGroup(ValueAt valueAt, std::int64_t entryCount, std::int64_t threshold) {
  std::int64_t j = entryCount - 4;
  while (j >= 0 && Magnitude(valueAt(j)) <= threshold && Magnitude(valueAt(j + 2)) <= threshold) j -= 4;
  return j;
}

// The export's direct path. An export writes hundreds of slices, each mostly a
// plain copy of the sound; building every slice as a record four times its
// size and turning that into bytes cost several times the file writes. So the
// WAV bytes are made here straight from the sound: the copied middle goes from
// the sound's entries into the output, and only the short shaped regions (the
// fade-in, the tail, the silence fade) are worked value by value. The bytes are
// the same as ShapeSlice, CutSilence and WavFileBytes give; that path stays
// for the preview, and the tests hold the two together. 16-bit sounds of any
// channel count take this path (what the loaders make); others take the
// record path.

// The values the shaped slice's record would hold, read without building it.
class ShapedSlice {
 public:
  ShapedSlice(const SoundClip& source, const SliceSpan& span, std::int64_t frames)
      : source_(source), span_(span), frames_(frames), length_(span.end - span.start),
        entriesPerFrame_(2 * source.channels) {
    for (int offset = 0; offset < source.channels; ++offset) {
      channels_.emplace_back(source, offset);
      tails_.push_back(TailValues(channels_.back(), span));
    }
  }

  std::int64_t Frames() const { return frames_; }
  std::int64_t EntriesPerFrame() const { return entriesPerFrame_; }
  std::int64_t EntryCount() const { return frames_ * entriesPerFrame_; }

  // The tail was written last, over the fade-in; the copy lies between them.
  std::int32_t Value(std::int64_t frame, int offset) const {
    const std::int64_t k = frame - length_;
    const TailRun& tail = tails_[offset];
    if (k >= 0 && k < span_.tailLen && k != tail.skipped) return tail.values[k];
    if (frame < span_.fadeLen) return FadeInValue(frame, offset);
    if (frame < length_) return channels_[offset].Read(span_.start + frame);
    return 0;
  }
  // An even entry of the record (the odd ones are 0).
  std::int32_t EntryValue(std::int64_t entry) const {
    return Value(entry / entriesPerFrame_, static_cast<int>((entry % entriesPerFrame_) / 2));
  }

  // Frames from here to CopyEnd hold the sound's frames unchanged.
  std::int64_t CopyBegin() const { return std::max<std::int64_t>({span_.fadeLen, -span_.start, 0}); }
  std::int64_t CopyEnd() const { return length_; }
  const std::int32_t* SourceEntriesOf(std::int64_t frame) const {
    return source_.entries.data() + (span_.start + frame) * entriesPerFrame_;
  }

 private:
  std::int32_t FadeInValue(std::int64_t frame, int offset) const {
    const std::int64_t degrees = (frame * 90) / span_.fadeLen;
    return Truncate(SineOfDegrees()[degrees] * channels_[offset].Read(span_.start + frame));
  }

  const SoundClip& source_;
  SliceSpan span_;
  std::int64_t frames_;
  std::int64_t length_;
  std::int64_t entriesPerFrame_;
  std::vector<Channel> channels_;
  std::vector<TailRun> tails_;
};

// Where the silence cut leaves the slice: its entries and the faded frames.
struct SilenceCut {
  std::int64_t entryCount = 0;
  std::int64_t fadeBegin = 0;  // frames
  std::int64_t fadeEnd = 0;
};

SilenceCut CutSilenceOf(const ShapedSlice& slice, std::int32_t silenceDb, int channels) {
  const std::int64_t threshold = SilenceThreshold(silenceDb);
  const std::int64_t fadeFrames = silenceDb == 0 ? 0 : SilenceFadeFrames;
  const std::int64_t entryCount = slice.EntryCount();
  SilenceCut cut;
  const std::int64_t j = LastLoudGroup([&](std::int64_t k) { return slice.EntryValue(k); }, entryCount, threshold);
  if (j < 0) return cut;
  const std::int64_t keptAfterLoud = static_cast<std::int64_t>(channels) * fadeFrames * 2;
  if (entryCount - j <= keptAfterLoud) {
    cut.entryCount = entryCount;
    return cut;
  }
  cut.fadeBegin = std::min((j / 2) / channels, slice.Frames());
  cut.fadeEnd = std::min(cut.fadeBegin + fadeFrames, slice.Frames());
  cut.entryCount = j + keptAfterLoud;
  return cut;
}

// The data bytes of frames [from, to), value by value.
void PutShapedFrames(const ShapedSlice& slice, const SilenceCut& cut, std::int64_t from, std::int64_t to,
                     std::uint8_t* out) {
  // The table is made on first use: slices without a faded end never need it.
  const std::vector<double>* fade = cut.fadeEnd > cut.fadeBegin ? &SilenceFade() : nullptr;
  const std::int64_t perFrame = slice.EntriesPerFrame();
  for (std::int64_t frame = from; frame < to; ++frame) {
    const bool faded = frame >= cut.fadeBegin && frame < cut.fadeEnd;
    for (std::int64_t e = 0; e < perFrame; e += 2) {
      std::int32_t value = slice.Value(frame, static_cast<int>(e / 2));
      if (faded) value = Truncate((*fade)[frame - cut.fadeBegin] * value);
      PutSixteenBitDataBytes(&value, 2, out + frame * perFrame + e);
    }
  }
}

// Fills `data` (the data bytes of `frames` whole frames) region by region.
void PutSliceData(const ShapedSlice& slice, const SilenceCut& cut, std::int64_t frames, std::uint8_t* data) {
  std::vector<std::int64_t> edges = {0, slice.CopyBegin(), slice.CopyEnd(), cut.fadeBegin, cut.fadeEnd, frames};
  for (auto& edge : edges) edge = std::clamp<std::int64_t>(edge, 0, frames);
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const std::int64_t from = edges[i];
    const std::int64_t to = edges[i + 1];
    if (from == to) continue;
    const bool copied = from >= slice.CopyBegin() && from < slice.CopyEnd();
    const bool faded = from >= cut.fadeBegin && from < cut.fadeEnd;
    if (copied && !faded) {
      const std::int64_t perFrame = slice.EntriesPerFrame();
      PutSixteenBitDataBytes(slice.SourceEntriesOf(from), static_cast<std::size_t>((to - from) * perFrame),
                             data + from * perFrame);
    } else {
      PutShapedFrames(slice, cut, from, to, data);
    }
  }
}

bool TakesDirectPath(const SoundClip& source) { return source.bitsPerSample == 16 && source.channels > 0; }

void DirectSliceWavBytes(const SoundClip& source, const SliceSpan& span, std::int32_t silenceDb,
                         std::vector<std::uint8_t>& bytes) {
  const std::int64_t frames = ShapedFrameCount(source, span);
  SilenceCut cut;
  std::int32_t dataLength = 0;
  std::optional<ShapedSlice> slice;
  if (frames > 0) {
    slice.emplace(source, span, frames);
    cut = CutSilenceOf(*slice, silenceDb, source.channels);
    dataLength = WavDataLength(source, static_cast<std::int32_t>(cut.entryCount));
  }
  bytes.clear();
  AppendWavHeader(bytes, source, dataLength);
  const std::size_t headerSize = bytes.size();
  if (dataLength == 0) return;
  bytes.resize(headerSize + static_cast<std::size_t>(dataLength));
  // Whole frames (WavDataLength).
  PutSliceData(*slice, cut, dataLength / slice->EntriesPerFrame(), bytes.data() + headerSize);
}

}  // namespace

SoundClip ShapeSlice(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame, std::int32_t tailMs) {
  const SliceSpan span = MakeSpan(source, startFrame, endFrame, tailMs);
  const std::int64_t frames = ShapedFrameCount(source, span);
  if (frames == 0) return MakeEmptySound(source.sampleRate, 0, source.bitsPerSample, source.channels);
  SoundClip slice = MakeEmptySound(source.sampleRate, frames, source.bitsPerSample, source.channels);

  // Every channel is shaped on its own, as the first is.
  const bool copiedAtOnce = CopyAllChannelsAtOnce(source, slice, span);
  for (int offset = 0; offset < source.channels; ++offset) {
    const Channel from(source, offset);
    WritableChannel to(slice, offset);
    FadeIn(from, to, span);
    if (!copiedAtOnce) CopyFrames(from, to, span);
    Tail(from, to, span);
  }
  return slice;
}

bool CutSilence(SoundClip& record, std::int32_t silenceDb) {
  const std::int64_t threshold = SilenceThreshold(silenceDb);
  const std::int64_t fadeFrames = silenceDb == 0 ? 0 : SilenceFadeFrames;

  if (record.channels <= 0) {
    record.entryCount = 0;
    return false;
  }
  const std::int64_t j = LastLoudGroup([&](std::int64_t k) { return record.entries[static_cast<std::size_t>(k)]; },
                                       record.entryCount, threshold);
  if (j < 0) {
    record.entryCount = 0;
    return false;
  }
  const std::int64_t keptAfterLoud = static_cast<std::int64_t>(record.channels) * fadeFrames * 2;
  if (record.entryCount - j <= keptAfterLoud) return true;

  const std::int64_t firstFaded = (j / 2) / record.channels;
  const auto& fade = SilenceFade();
  for (int offset = 0; offset < record.channels; ++offset) {
    WritableChannel channel(record, offset);
    for (std::int64_t k = 0; k < fadeFrames; ++k) channel.Scale(firstFaded + k, fade[k]);
  }
  record.entryCount = static_cast<std::int32_t>(j + keptAfterLoud);
  return true;
}

void SliceWavBytes(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame, std::int32_t tailMs,
                   std::int32_t silenceDb, std::vector<std::uint8_t>& bytes) {
  if (TakesDirectPath(source)) {
    DirectSliceWavBytes(source, MakeSpan(source, startFrame, endFrame, tailMs), silenceDb, bytes);
    return;
  }
  SoundClip slice = ShapeSlice(source, startFrame, endFrame, tailMs);
  CutSilence(slice, silenceDb);
  bytes = WavFileBytes(slice);
}

FileResult WriteSliceBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  return WriteWholeFile(fileName, bytes);
}

std::optional<SoundClip> BuildSlice(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame,
                                    std::int32_t tailMs, std::int32_t silenceDb) {
  SoundClip slice = ShapeSlice(source, startFrame, endFrame, tailMs);
  if (!CutSilence(slice, silenceDb)) return std::nullopt;
  return slice;
}
