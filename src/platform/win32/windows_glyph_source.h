#pragma once
#include <string>
#include <vector>

#include "platform/freetype/freetype_glyph_source.h"

// The screen's face on Windows, which has no fontconfig: IPA P Gothic shipped
// beside the program (read into memory), else a Japanese face from the
// system's fonts folder; none when neither is there (the no-font notice).
class WindowsGlyphSource : public FreetypeGlyphSource {
 public:
  static constexpr const char* ShippedFile = "ipagp.ttf";
  static constexpr const char* ShippedFamily = "IPAPGothic";

  struct SystemFace {
    const char* file;  // in the fonts folder
    int index;         // the face inside a collection
    const char* family;
  };
  // In the order they are tried.
  static const std::vector<SystemFace>& SystemFaces();

  // The program's folder and the system's fonts folder.
  WindowsGlyphSource();
  // Folders given in UTF-8 (tests); an empty one is not searched.
  WindowsGlyphSource(const std::string& programFolder, const std::string& fontsFolder);

  // The folder of the running .exe, and the system's Fonts folder; UTF-8, empty when unknown.
  static std::string ProgramFolder();
  static std::string FontsFolder();
};
