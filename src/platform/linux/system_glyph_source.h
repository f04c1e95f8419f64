#pragma once
#include <string>

#include "platform/freetype/freetype_glyph_source.h"

// The screen's face found through fontconfig: IPA P Gothic first, else any
// face that covers Japanese; none when neither is installed.
class SystemGlyphSource : public FreetypeGlyphSource {
 public:
  static constexpr const char* PreferredFamily = "IPAPGothic";

  // Searches the system's fonts, or only those a fontconfig file names (tests).
  explicit SystemGlyphSource(const std::string& fontconfigFile = "");
};
