/*
 * Decodes MPEG audio through libmpg123 into a 16-bit record and recognises such data by its first
 * bytes. ReadMp3 opens a decoder handle whose reads and seeks come back as ReadBytes and SeekBytes
 * on a Source, then pulls decoded blocks until the stream ends, changes format or fails. The
 * output formats must be limited before the stream is opened. When decoding stops, the byte
 * reader's failure state tells an unreadable file from data the decoder rejects.
 */
#include "sound/mp3_reader.h"

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <mpg123.h>

namespace {

// Runs on whichever return leaves ReadMp3. The Source is already gone by then, which works because
// no cleanup callback is registered to use it.
struct HandleDelete {
  void operator()(mpg123_handle* handle) const {
    mpg123_close(handle);
    mpg123_delete(handle);
  }
};

// Keeps the read position itself, because ReadAt takes an explicit offset. The decoder holds a
// pointer to this, so it must stay in place while decoding runs.
struct Source {
  ByteReader& file;
  std::uint64_t at = 0;
};

// The reader's calls for libmpg123, which knows the file only through them.
mpg123_ssize_t ReadBytes(void* data, void* into, std::size_t count) {
  Source& source = *static_cast<Source*>(data);
  const std::size_t got = source.file.ReadAt(source.at, std::span<std::uint8_t>(static_cast<std::uint8_t*>(into), count));
  // A count of 0 means end of data to the decoder, so a failed read has to return -1 instead.
  if (source.file.Failed()) return -1;
  source.at += got;
  return static_cast<mpg123_ssize_t>(got);
}

off_t SeekBytes(void* data, off_t offset, int whence) {
  Source& source = *static_cast<Source*>(data);
  // SEEK_SET uses the offset as it is. With a 1000-byte file, offset -128 from SEEK_END gives 872.
  std::int64_t to = offset;
  if (whence == SEEK_CUR) to += static_cast<std::int64_t>(source.at);
  if (whence == SEEK_END) to += static_cast<std::int64_t>(source.file.Size());
  if (to < 0 || to > std::numeric_limits<off_t>::max()) return -1;
  source.at = static_cast<std::uint64_t>(to);
  return static_cast<off_t>(to);
}

// Every rate libmpg123 knows, as 16-bit signed samples in the stream's own channels.
bool AskForSixteenBits(mpg123_handle* handle) {
  // Clears the default formats first; otherwise the decoder could still pick another encoding than
  // the 16-bit one added below.
  if (mpg123_format_none(handle) != MPG123_OK) return false;
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i)
    if (mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) return false;
  return true;
}

SoundLoadResult Failure(SoundLoadError error) { return {std::nullopt, error, {}, {}}; }

// Whether four bytes are an MPEG audio frame header: the sync bits, and no
// reserved version, layer, bit rate or sample rate.
bool IsFrameHeader(const std::uint8_t* p) {
  // FF FB 90 passes: version bits 3, layer bits 1, bit rate index 9, sample rate index 0.
  return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 3) & 3) != 1 && ((p[1] >> 1) & 3) != 0 &&
         (p[2] >> 4) != 15 && ((p[2] >> 2) & 3) != 3;
}

}  // namespace

std::uint64_t Id3TagSize(std::span<const std::uint8_t> head) {
  if (head.size() < 10 || std::memcmp(head.data(), "ID3", 3) != 0) return 0;
  std::uint64_t size = 0;
  // Size bytes 00 00 02 01 give 2 * 128 + 1 = 257, so the whole tag takes 267 bytes without a
  // footer.
  for (int i = 6; i < 10; ++i) size = size << 7 | (head[i] & 0x7F);  // "synchsafe": 7 bits a byte
  return 10 + size + ((head[5] & 0x10) != 0 ? 10 : 0);
}

bool LooksLikeMp3(std::span<const std::uint8_t> head) {
  if (head.size() >= 3 && std::memcmp(head.data(), "ID3", 3) == 0) return true;
  return head.size() >= 4 && IsFrameHeader(head.data());
}

SoundLoadResult ReadMp3(ByteReader& file) {
  int error = MPG123_OK;
  mpg123_init();  // does nothing since 1.27, needed before
  const std::unique_ptr<mpg123_handle, HandleDelete> handle(mpg123_new(nullptr, &error));
  if (!handle) return Failure(SoundLoadError::Mp3Refused);
  Source source{file};
  // Quiet: libmpg123 would print its notes on damaged frames to stderr.
  if (mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0) != MPG123_OK ||
      !AskForSixteenBits(handle.get()) ||
      mpg123_replace_reader_handle(handle.get(), ReadBytes, SeekBytes, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle.get(), &source) != MPG123_OK)
    return Failure(SoundLoadError::Mp3Refused);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  // The first frame is parsed here, so unreadable files and data without audio both surface at
  // this call.
  if (mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK || encoding != MPG123_ENC_SIGNED_16)
    return Failure(file.Failed() ? SoundLoadError::CannotOpen : SoundLoadError::Mp3Refused);
  if (rate <= 0 || channels <= 0) return Failure(SoundLoadError::BadFormat);

  SoundClip record;
  record.sampleRate = static_cast<std::int32_t>(rate);
  record.channels = channels;
  record.bitsPerSample = 16;
  const off_t announced = mpg123_length(handle.get());  // frames; exact with a LAME tag, else an estimate
  if (announced > 0)
    record.entries.reserve(EntriesToReserve(static_cast<std::uint64_t>(announced) * static_cast<std::uint64_t>(channels) * 2,
                                            file.Size()));
  std::vector<std::uint8_t> block(1 << 16);
  constexpr std::size_t kMostEntries = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  for (;;) {
    std::size_t done = 0;
    const int status = mpg123_read(handle.get(), block.data(), block.size(), &done);
    // Checked before appending, since entryCount is a signed 32-bit number.
    if (record.entries.size() + done > kMostEntries) return Failure(SoundLoadError::TooLarge);
    // Appended before the status is looked at, because a call that ends the loop may still have
    // delivered bytes.
    AppendSixteenBitValues(block.data(), done, record.entries);
    if (status == MPG123_OK) continue;
    if (status == MPG123_NEW_FORMAT) {
      long newRate = 0;
      int newChannels = 0;
      mpg123_getformat(handle.get(), &newRate, &newChannels, &encoding);
      // A format notice that repeats the same rate and channels is no reason to stop.
      if (newRate == rate && newChannels == channels) continue;
      break;
    }
    if (status == MPG123_DONE) break;
    // A failed file read discards everything, while a decoding error after some sound keeps what
    // came before it.
    if (file.Failed()) return Failure(SoundLoadError::CannotOpen);
    if (record.entries.empty()) return Failure(SoundLoadError::Mp3Refused);
    break;
  }
  record.entryCount = static_cast<std::int32_t>(record.entries.size());
  return {std::move(record), SoundLoadError::None, {}, {}};
}
