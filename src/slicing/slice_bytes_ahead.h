#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "slicing/slice_encoding.h"
#include "slicing/slice_frames.h"
#include "sound/sound_clip.h"

// Makes the file bytes of each slice of an export on other threads, a few
// slices ahead of the one being written: the kernel's file writes and the
// making of the bytes (reading four bytes of record per byte written) then
// overlap instead of taking turns. The bytes are those SliceWavBytes makes,
// resampled and encoded as `output` says (EncodeSliceFile); empty for a slice
// the encoder refused. Resampled or encoded slices are made side by side on
// every core. Without other threads they are made on demand, so the export
// works the same, only slower.
class SliceBytesAhead {
 public:
  // `makers` threads (0: the default, two for WAV bytes as they are, none
  // for those of a sound under 2 MiB, one per core for the others). The sound is held until they have stopped.
  SliceBytesAhead(std::shared_ptr<const SoundClip> sound, std::vector<SliceFrames> slices, std::int32_t tailMs,
                  std::int32_t silenceDb, int makers = 0, SliceOutput output = {});
  // Stops the makers after the slices they are on; nothing they made is used.
  ~SliceBytesAhead();
  SliceBytesAhead(const SliceBytesAhead&) = delete;
  SliceBytesAhead& operator=(const SliceBytesAhead&) = delete;

  // The bytes of slice `number`, waiting for them if need be. Slices are
  // taken in order from 0; the bytes stay valid until the next call.
  const std::vector<std::uint8_t>& Take(int number);
  // How the bytes Take last gave for `number` came out (empty unless Made).
  SliceBytesOutcome OutcomeOf(int number) const { return outcomes_[Slot(number)]; }

  // Slices in flight at most, the one being written included.
  int Buffers() const { return static_cast<int>(buffers_.size()); }

 private:
  void MakeEvery(int first, int stride);
  void StopMakers();
  void Make(int number);
  SliceBytesOutcome MakeBytes(int number);
  std::size_t Slot(int number) const { return static_cast<std::size_t>(number) % buffers_.size(); }
  std::vector<std::uint8_t>& BufferOf(int number) { return buffers_[Slot(number)]; }

  const std::shared_ptr<const SoundClip> sound_;
  const std::vector<SliceFrames> slices_;
  const std::int32_t tailMs_;
  const std::int32_t silenceDb_;
  const SliceOutput output_;
  std::vector<std::vector<std::uint8_t>> buffers_;
  std::vector<SliceBytesOutcome> outcomes_;  // one per buffer

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> made_;  // per slice: its bytes are ready
  int released_ = 0;        // slices the writer is done with
  bool stopping_ = false;
  std::vector<std::thread> makers_;  // empty when no thread could be started
};
