/*
 * Gives libvorbisfile read, seek and tell callbacks over a borrowed span, all working on the one
 * cursor `at_`. The object hands its own address to the decoder as the source, so it has to stay
 * where it was built while the decoder is open.
 */
#include "sound/ogg_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

struct OggMemoryCallbacks {
  static OggInMemory& Source(void* source) { return *static_cast<OggInMemory*>(source); }

  static std::size_t Read(void* into, std::size_t size, std::size_t count, void* source) {
    OggInMemory& memory = Source(source);
    if (size == 0) return 0;
    // A seek may have left the cursor past the end, where the bare subtraction would wrap to a
    // huge unsigned count.
    const std::size_t left = memory.at_ < memory.bytes_.size() ? memory.bytes_.size() - memory.at_ : 0;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(into, memory.bytes_.data() + memory.at_, items * size);
    memory.at_ += items * size;
    return items;
  }

  static int Seek(void* source, ogg_int64_t offset, int whence) {
    OggInMemory& memory = Source(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.at_)
                             : whence == SEEK_END ? static_cast<ogg_int64_t>(memory.bytes_.size())
                                                  : -1;
    if (base < 0) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0) return -1;  // past the end is allowed, as with a file; reads there give nothing
    memory.at_ = static_cast<std::size_t>(to);
    return 0;
  }

  static long Tell(void* source) { return static_cast<long>(Source(source).at_); }
};

OggInMemory::OggInMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
  // The close callback is null because the bytes are borrowed: ov_clear frees only the decoder's
  // own state.
  const ov_callbacks callbacks{OggMemoryCallbacks::Read, OggMemoryCallbacks::Seek, nullptr, OggMemoryCallbacks::Tell};
  open_ = ov_open_callbacks(this, &file_, nullptr, 0, callbacks) == 0;
}

OggInMemory::~OggInMemory() {
  if (open_) ov_clear(&file_);
}
