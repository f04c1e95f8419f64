#pragma once
#include <cstdint>

#include "chart/output_format.h"
#include "chart/slice_layout.h"

// The document of one sound: its layout (what the save file holds) and the
// settings that shape what is made of it (numbers, silence cut, format). An
// undo step restores one; a stem of a chart is one.
struct SoundDocument {
  SliceLayout layout;
  std::int32_t startNumber = 1;  // WAV number of the first slice, 1..1295
  std::int32_t grid = 16;        // divisions per measure the cursor and the onsets snap to
  std::int32_t silenceDb = -48;  // 0 = off, else -24 .. -72 in steps of 6
  bool ffNumbering = false;
  OutputSettings output;  // key O
  bool shareDuplicates = false;  // key U: duplicate slices share the first one's number and file

  bool operator==(const SoundDocument&) const = default;
};
