#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_services.h"
#include "editor/slice_editor.h"

// The header line of the object data text, CR LF included (35 bytes).
inline constexpr std::string_view ObjectDataHeader = "BMSE ClipBoard Object Data Format\r\n";

// n, or the next multiple of 36 when its lowest base-36 digit would be G.
std::int32_t SkipPastF(std::int32_t number);

// The WAV number of the first marker, and of the marker after the one
// numbered `number`: from startNumber, skipping G..Z in the last base-36
// digit with FF numbering on. The text and the BMS file both count so.
std::int32_t FirstWavNumber(const SliceEditor& editor);
std::int32_t NextWavNumber(const SliceEditor& editor, std::int32_t number);

// The WAV number of each slice of the editor's layout: from startNumber in
// order (with FF numbering when ffNumbering is on), a slice that shares
// (SliceSharesOf) taking the number of the slice it shares with.
std::vector<std::int32_t> SliceWavNumbers(const SliceEditor& editor, const std::vector<std::int32_t>& shares);

// The header and one "101%08d%d\r\n" line per marker at 0..49151, numbered
// from startNumber (with FF numbering when ffNumbering is on); with sharing
// on, the marker of a slice that shares takes its slice's number. Never cut short.
std::string ObjectDataText(const SliceEditor& editor);

struct ObjectDataImport {
  MarkerArray markers{};
  bool headerMatches = false;
};

// Markers from object data text: columns 3 to 10 of each line ended by a line
// feed give a position; positions below lengthTicks (and at most 49152) are set.
// The text is read up to its first zero byte, and read even without the header.
ObjectDataImport ParseObjectData(const std::string& text, std::int32_t lengthTicks);

// Key V: the markers to the clipboard as object data text; a notice warns
// when the numbers pass ZZ.
void WriteObjectData(const SliceEditor& editor, EditorServices& services);
// Key B: object data text from the clipboard back into markers.
void ReadObjectData(SliceEditor& editor, EditorServices& services);
