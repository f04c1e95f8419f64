#pragma once
#include <string>

#include "ports/glyph_source.h"

// A line wider than `maxWidth` pixels loses whole folders of the path in it,
// replaced by "…", until it fits: the file name, which says what the line is
// about, is never cut. The path starts at the line's first '/' or '\' (or a
// drive letter before ":\") and ends at a full-width colon "：" or the line's
// end, so a reason after it keeps its own slashes. The first folder goes last.
// A line that fits, has no folder to drop or no face to measure is returned as
// it is; one still too wide after every folder is gone is clipped where drawn.
std::string FitPathToWidth(GlyphSource* glyphs, const std::string& line, int maxWidth);
