#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <span>

// An Ogg Vorbis decoder over a file's bytes in memory, so that several
// decoders can read one file at once.
class OggInMemory {
 public:
  // `bytes` must outlive this object.
  explicit OggInMemory(std::span<const std::uint8_t> bytes);
  ~OggInMemory();
  OggInMemory(const OggInMemory&) = delete;
  OggInMemory& operator=(const OggInMemory&) = delete;

  bool Open() const { return open_; }
  OggVorbis_File& File() { return file_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  OggVorbis_File file_{};
  bool open_ = false;

  friend struct OggMemoryCallbacks;
};
