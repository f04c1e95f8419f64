/*
 * Real fonts are loaded here through fontconfig and FreeType, so the results depend on what the
 * machine has installed. The first tests use one shared font to check glyphs and to measure where
 * the screen's fixed texts land in the frame. The last ones write a fontconfig file of their own
 * to control which fonts can be found, and check when a face is accepted, replaced or refused.
 */
#include "platform/linux/system_glyph_source.h"

#include <gtest/gtest.h>

#include "support/test_files.h"

#include <filesystem>
#include <fstream>

#include "screen/screen_renderer.h"
#include "screen/output_line.h"
#include "screen/screen_texts.h"

namespace {

// One face for the whole program: opening it is the slow part.
SystemGlyphSource& Font() {
  // Built at the first call and kept until the program ends, so its cached glyphs are also shared
  // between tests.
  static SystemGlyphSource font;
  return font;
}

struct Lit {
  // The edges start beyond the opposite sides, so the first lit pixel sets all four. With nothing
  // lit, count stays 0 and right stays at -1.
  int left = 640, right = -1, top = 480, bottom = -1, count = 0;
};

Lit LitPixels(const Framebuffer& frame) {
  Lit lit;
  for (int y = 0; y < Framebuffer::Height; ++y) {
    for (int x = 0; x < Framebuffer::Width; ++x) {
      // Opaque black is the background; even the faintest grey edge of a glyph counts as lit.
      if (frame.At(x, y) == 0xFF000000u) continue;
      ++lit.count;
      lit.left = std::min(lit.left, x), lit.right = std::max(lit.right, x);
      lit.top = std::min(lit.top, y), lit.bottom = std::max(lit.bottom, y);
    }
  }
  return lit;
}

TEST(FreetypeGlyphSource, FindsTheJapaneseGothicFace) {
  ASSERT_TRUE(Font().Available()) << "install fonts-ipafont-gothic";
  EXPECT_EQ(Font().Family(), SystemGlyphSource::PreferredFamily);
  EXPECT_EQ(Font().LineHeight(), 12);
  EXPECT_GE(Font().Ascender(), 9);
  EXPECT_LE(Font().Ascender(), 11);
}

TEST(FreetypeGlyphSource, RendersGreyGlyphsOnceAndKnowsWhatIsMissing) {
  ASSERT_TRUE(Font().Available());
  const GlyphBitmap* placed = Font().Glyph(U'置');
  ASSERT_NE(placed, nullptr);
  // The same pointer, not just an equal bitmap: the glyph is rendered once and stays in place.
  EXPECT_EQ(Font().Glyph(U'置'), placed) << "cached";
  EXPECT_EQ(placed->advance, 12);
  EXPECT_GT(placed->width, 8);
  EXPECT_LE(placed->top, Font().Ascender());
  bool grey = false;
  // A value strictly between 0 and 255 is a partly covered pixel, which a plain black and white
  // bitmap would not have.
  for (std::uint8_t c : placed->coverage) grey = grey || (c > 0 && c < 255);
  EXPECT_TRUE(grey) << "anti-aliased";

  const GlyphBitmap* space = Font().Glyph(U' ');
  // A space is a glyph with a width to advance by, unlike a missing character, which gives a null
  // pointer.
  ASSERT_NE(space, nullptr);
  EXPECT_GT(space->advance, 0);
  EXPECT_EQ(Font().Glyph(U'\U0010FFFD'), nullptr) << "a private-use code point the face lacks";
}

TEST(FreetypeGlyphSource, KeyListLineStaysInsideItsBox) {
  ASSERT_TRUE(Font().Available());
  ScreenRenderer renderer(&Font());
  const ScreenText& line = KeyListLines().front();  // "[Z]　配置・消去" at (4, 90)
  renderer.DrawString(4, line.y, line.text);
  const Lit lit = LitPixels(renderer.Frame());
  // Guards the edge checks below, some of which an empty frame would pass.
  EXPECT_GT(lit.count, 40);
  EXPECT_GE(lit.left, 4);
  EXPECT_LT(lit.right, 120) << "left of the editing area";
  EXPECT_GE(lit.top, line.y);
  EXPECT_LT(lit.bottom, line.y + 12) << "inside its 12-pixel line";
}

TEST(FreetypeGlyphSource, EveryFixedLineFitsItsRow) {
  ASSERT_TRUE(Font().Available());
  const SliceEditor editor;
  // A copy, so that the parameter lines of a default editor can be added and all are measured
  // alike.
  std::vector<ScreenText> lines(KeyListLines().begin(), KeyListLines().end());
  for (const ScreenText& line : ParameterLines(editor)) lines.push_back(line);
  for (const ScreenText& line : lines) {
    // A new renderer for each line keeps the pixels of earlier lines out of the measurement.
    ScreenRenderer renderer(&Font());
    renderer.DrawString(4, line.y, line.text);
    const Lit lit = LitPixels(renderer.Frame());
    EXPECT_GE(lit.top, line.y) << line.text;
    EXPECT_LT(lit.bottom, line.y + 14) << line.text;
    EXPECT_LT(lit.right, 160) << line.text;
  }
}

TEST(FreetypeGlyphSource, TheOutputFormatLineEndsLeftOfTheEditingArea) {
  ASSERT_TRUE(Font().Available());
  SliceEditor editor;
  // Steps through the output formats from the default on, since each has its own text and the
  // longest must still end before column 120.
  for (int k = 0; k < 4; ++k) {
    const ScreenText line = OutputFormatLine(editor);
    ScreenRenderer renderer(&Font());
    renderer.DrawString(4, line.y, line.text);
    const Lit lit = LitPixels(renderer.Frame());
    EXPECT_GE(lit.top, line.y) << line.text;
    EXPECT_LT(lit.bottom, line.y + 14) << line.text;
    EXPECT_LT(lit.right, 120) << line.text;
    editor.output.format = NextOutputFormat(editor.output.format);
  }
}

// A fontconfig file that sees only the given font files, copied into a fresh folder.
std::string FontsOnly(const std::string& name, const std::vector<std::filesystem::path>& fonts) {
  // A folder of this test's own: builds side by side must not share it.
  const auto folder = FreshTestFolder() / ("fonts-" + name);
  // Creates the parent folder as well. With no fonts to copy, the folder stays empty but exists.
  std::filesystem::create_directories(folder / "fonts");
  for (const auto& font : fonts) std::filesystem::copy_file(font, folder / "fonts" / font.filename());
  const auto config = folder / "fonts.conf";
  // The file names one font folder and includes no system configuration, so installed fonts stay
  // out of sight. Its cache lies in the test's folder too, apart from the user's own. The stream
  // is closed before the path is returned.
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << (folder / "fonts").string()
                        << "</dir><cachedir>" << (folder / "cache").string() << "</cachedir></fontconfig>\n";
  return config.string();
}

// Usual places of these fonts on Debian-like systems. Tests that need one skip themselves where it
// is absent.
const std::filesystem::path IpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::filesystem::path DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FreetypeGlyphSource, WithoutAnyFontTextsAreOff) {
  // Having no font is an allowed state: the object can still be used, and gives null glyphs and an
  // empty family name.
  SystemGlyphSource none(FontsOnly("none", {}));
  EXPECT_FALSE(none.Available());
  EXPECT_EQ(none.Glyph(U'a'), nullptr);
  EXPECT_TRUE(none.Family().empty());
}

// Fontconfig answers with its nearest match even when no font suits, so finding a face is not
// enough: one without Japanese must be turned down.
TEST(FreetypeGlyphSource, RefusesTheLatinFaceFontconfigSubstitutes) {
  if (!std::filesystem::exists(DejaVuSans)) GTEST_SKIP() << "no DejaVu Sans to be substituted";
  SystemGlyphSource latin(FontsOnly("latin", {DejaVuSans}));
  EXPECT_FALSE(latin.Available()) << latin.Family();
}

TEST(FreetypeGlyphSource, FallsBackToAnotherJapaneseFace) {
  if (!std::filesystem::exists(IpaGothic)) GTEST_SKIP() << "no IPA Gothic";
  std::vector<std::filesystem::path> fonts{IpaGothic};
  // The Latin face is added where possible, so the Japanese one has to be chosen and is not just
  // the sole candidate.
  if (std::filesystem::exists(DejaVuSans)) fonts.push_back(DejaVuSans);
  SystemGlyphSource fallback(FontsOnly("fallback", fonts));
  ASSERT_TRUE(fallback.Available());
  EXPECT_EQ(fallback.Family(), "IPAGothic");
  EXPECT_NE(fallback.Glyph(U'置'), nullptr);
}

}  // namespace
