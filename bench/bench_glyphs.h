#pragma once
#include <memory>
#include <string>

#include "ports/glyph_source.h"

namespace bench {
// The glyph source the program draws with; a stand-in of the same size when
// no face can be loaded here.
std::unique_ptr<GlyphSource> ScreenGlyphs();
std::string GlyphSourceName();
}  // namespace bench
