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

// The header and one "101%08d%d\r\n" line per marker at 0..49151, with the
// numbers of the editor's slice plan (markers past the sound's end numbered
// on after its slices). Never cut short.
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
// when the numbers pass ZZ. Returns the objects written.
int WriteObjectData(const SliceEditor& editor, EditorServices& services);
// Key B: object data text from the clipboard back into markers.
void ReadObjectData(SliceEditor& editor, EditorServices& services);
