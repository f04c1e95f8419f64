/*
 * Decodes a FLAC stream, which may begin partway into a file, into a 16-bit record by way of
 * libFLAC's callbacks. ReadFlac runs the decoder to the end; meanwhile the callbacks fetch bytes,
 * take the format from the stream info and append each decoded block to the record. They share one
 * FlacState, passed as the untyped data pointer. Problems are noted there as flags, which ReadFlac
 * turns into an error once decoding has stopped.
 */
#include "sound/flac_reader.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

// The Windows build links libFLAC statically.
#ifndef FLAC__NO_DLL
#define FLAC__NO_DLL
#endif
#include <FLAC/stream_decoder.h>

namespace {

// Lets the unique_ptr in ReadFlac free the decoder on every way out.
struct DecoderDelete {
  void operator()(FLAC__StreamDecoder* decoder) const { FLAC__stream_decoder_delete(decoder); }
};

struct FlacState {
  ByteReader& file;
  std::uint64_t start;
  // The decoder counts from the start of the stream instead, so Seek adds `start` and Tell takes
  // it off: with `start` 100 and `at` 142, Tell answers 42.
  std::uint64_t at;  // the next byte read, from the file's start
  SoundClip record;
  bool hasInfo = false;
  bool damaged = false;
  bool tooLarge = false;
};

FlacState& StateOf(void* data) { return *static_cast<FlacState*>(data); }

FLAC__StreamDecoderReadStatus Read(const FLAC__StreamDecoder*, FLAC__byte buffer[], std::size_t* bytes, void* data) {
  FlacState& state = StateOf(data);
  const std::size_t got = state.file.ReadAt(state.at, std::span<std::uint8_t>(buffer, *bytes));
  state.at += got;
  *bytes = got;
  // Asked before the byte count, since a failed read may also give 0 bytes and would pass for the
  // normal end.
  if (state.file.Failed()) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  return got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus Seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data) {
  FlacState& state = StateOf(data);
  state.at = state.start + offset;
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data) {
  *offset = StateOf(data).at - StateOf(data).start;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* data) {
  *length = StateOf(data).file.Size() - StateOf(data).start;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool AtEnd(const FLAC__StreamDecoder*, void* data) { return StateOf(data).at >= StateOf(data).file.Size(); }

// The stream info has to arrive before the first block: Write refuses blocks until `hasInfo` is
// set.
void Metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* data) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacState& state = StateOf(data);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  state.hasInfo = true;
  state.record.sampleRate = static_cast<std::int32_t>(info.sample_rate);
  state.record.channels = static_cast<std::int32_t>(info.channels);
  state.record.bitsPerSample = 16;
  // The total counts samples per channel, hence the factor for channels, and the 2 for the entries
  // of each sample. It only reserves room; the record's length comes from the blocks that Write
  // appends.
  state.record.entries.reserve(EntriesToReserve(info.total_samples * info.channels * 2, state.file.Size()));
}

FLAC__StreamDecoderWriteStatus Write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const buffer[], void* data) {
  FlacState& state = StateOf(data);
  const unsigned channels = frame->header.channels;
  const unsigned bits = frame->header.bits_per_sample;
  const std::size_t blockSize = frame->header.blocksize;
  // A block with another channel count than announced would shift the interleaving of everything
  // after it, so decoding stops here.
  if (!state.hasInfo || static_cast<std::int32_t>(channels) != state.record.channels) {
    state.damaged = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  std::vector<std::int32_t>& entries = state.record.entries;
  // Checked before growing, because the entry count is kept in 32 signed bits.
  if (entries.size() + 2 * blockSize * channels > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    state.tooLarge = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const std::size_t first = entries.size();
  // The zeros stay as the second entry of each pair; the loop writes only the first, stepping by
  // 2. The pointer is taken after the resize, which may move the entries.
  entries.resize(first + 2 * blockSize * channels, 0);
  std::int32_t* out = entries.data() + first;
  for (std::size_t i = 0; i < blockSize; ++i) {
    for (unsigned c = 0; c < channels; ++c, out += 2) {
      // The decoder gives one array per channel; the record wants the channels of a frame side by
      // side. At 24 bits 0x123456 becomes 0x1234, and at 8 bits 100 becomes 25600. Widening
      // multiplies, which also suits negative samples: -3 becomes -768.
      const std::int32_t sample = buffer[c][i];
      *out = bits > 16 ? sample >> (bits - 16) : sample * (1 << (16 - bits));  // >> rounds towards minus infinity
    }
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Only notes the damage and does not stop the decoder, yet a single error makes ReadFlac refuse
// the whole stream.
void Error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) { StateOf(data).damaged = true; }

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error, {}, {}}; }

}  // namespace

bool LooksLikeFlac(std::span<const std::uint8_t> head) {
  return head.size() >= 4 && std::memcmp(head.data(), "fLaC", 4) == 0;
}

SoundLoadResult ReadFlac(ByteReader& file, std::uint64_t start) {
  const std::unique_ptr<FLAC__StreamDecoder, DecoderDelete> decoder(FLAC__stream_decoder_new());
  // libFLAC gives no decoder only when memory runs out.
  if (!decoder) return Failure(SoundLoadError::TooLarge);
  FlacState state{file, start, start, {}};
  if (FLAC__stream_decoder_init_stream(decoder.get(), Read, Seek, Tell, Length, AtEnd, Write, Metadata, Error, &state) !=
      FLAC__STREAM_DECODER_INIT_STATUS_OK)
    return Failure(SoundLoadError::FlacRefused);
  const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
  FLAC__stream_decoder_finish(decoder.get());
  // The order picks the most exact error: a failed read or a record too large also aborts
  // decoding, and would otherwise be reported as a refused stream.
  if (file.Failed()) return Failure(SoundLoadError::CannotOpen);
  if (state.tooLarge) return Failure(SoundLoadError::TooLarge);
  if (!decoded || state.damaged || !state.hasInfo) return Failure(SoundLoadError::FlacRefused);
  if (state.record.channels == 0 || state.record.sampleRate == 0) return Failure(SoundLoadError::BadFormat);
  // The cast fits because Write never lets the entries pass the 32-bit limit.
  state.record.entryCount = static_cast<std::int32_t>(state.record.entries.size());
  return {std::move(state.record), SoundLoadError::None, {}, {}};
}
