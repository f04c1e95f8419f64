#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_file.h"
#include "sound/sound_clip.h"

// One slice of `source` (value form) between two frame indices, shaped but not
// yet cut: a sine fade-in over sampleRate ÷ 315 frames, the frames up to
// `endFrame` (cut to the end of the source) copied, then a tail of
// sampleRate × tailMs ÷ 1000 frames that plays on past the end with a sine
// fade-out and runs backward, sign inverted, from its first zero crossing;
// 10 silent frames close it. A negative start reads frame 0 repeated. A slice
// that ends before it starts holds nothing (an empty record).
SoundClip ShapeSlice(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame, std::int32_t tailMs);

// Cuts what follows the last value above the threshold of `silenceDb` (0 = off:
// cut after the last non-zero group; else -24 .. -72, 4096 .. 16), fading the
// 11025 frames before the cut. False when nothing rose above it: the record is
// then empty.
bool CutSilence(SoundClip& record, std::int32_t silenceDb);

// The WAV file of one slice of `source` shaped and cut with `silenceDb`: the
// same bytes as ShapeSlice, CutSilence and WavFileBytes, made without the
// slice's record. `bytes` is refilled; its capacity is kept for the next slice.
void SliceWavBytes(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame, std::int32_t tailMs,
                   std::int32_t silenceDb, std::vector<std::uint8_t>& bytes);

// Writes the bytes of one slice file whole, or leaves the name as it was.
FileResult WriteSliceBytes(const std::string& fileName, const std::vector<std::uint8_t>& bytes);

// One slice shaped and cut with `silenceDb`, as the preview plays it; nothing
// when no sound is left after the cut.
std::optional<SoundClip> BuildSlice(const SoundClip& source, std::int64_t startFrame, std::int64_t endFrame,
                                    std::int32_t tailMs, std::int32_t silenceDb);
