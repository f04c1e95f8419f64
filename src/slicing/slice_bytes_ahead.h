#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sound/sound_clip.h"

// The frames one exported slice covers.
struct SliceFrames {
  std::int32_t startFrame = 0;
  std::int32_t endFrame = 0;
};

// Makes the WAV bytes of each slice of an export on a second thread, a few
// slices ahead of the one being written: the kernel's file writes and the
// making of the bytes then overlap instead of taking turns. The bytes are
// those SliceWavBytes makes. Without a second thread they are made on
// demand, so the export works the same, only slower.
class SliceBytesAhead {
 public:
  // Slices in flight at most, the one being written included.
  static constexpr int Buffers = 3;

  // The sound is held until the maker has stopped.
  SliceBytesAhead(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices, std::int32_t tailMs,
                  std::int32_t silenceDb);
  // Stops the maker after the slice it is on; nothing it made is used.
  ~SliceBytesAhead();
  SliceBytesAhead(const SliceBytesAhead&) = delete;
  SliceBytesAhead& operator=(const SliceBytesAhead&) = delete;

  // The bytes of slice `number`, waiting for them if need be. Slices are
  // taken in order from 0; the bytes stay valid until the next call.
  const std::vector<std::uint8_t>& Take(int number);

 private:
  void MakeAll();
  void Make(int number);

  const std::shared_ptr<const SoundClip> sound_;
  const std::vector<SliceFrames> slices_;
  const std::int32_t tailMs_;
  const std::int32_t silenceDb_;
  std::vector<std::uint8_t> buffers_[Buffers];

  std::mutex mutex_;
  std::condition_variable changed_;
  int made_ = 0;      // slices whose bytes are ready
  int released_ = 0;  // slices the writer is done with
  bool stopping_ = false;
  std::thread maker_;  // not joinable when no thread could be started
};
