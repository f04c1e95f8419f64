#include "platform/win32/windows_glyph_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "support/test_files.h"

namespace {

// The IPA face the zip ships, from the build machine.
std::string ShippedFont() {
#ifdef MORVELAN_TEST_FONT
  return MORVELAN_TEST_FONT;
#else
  return "";
#endif
}

// A folder `name` in the test's folder, holding the shipped face as `file` (none when empty).
std::string Folder(const std::filesystem::path& testFolder, const std::string& name, const std::string& file) {
  const std::string folder = Utf8FromPath(testFolder) + "/" + name;
  std::filesystem::create_directories(PathFromUtf8(folder));
  if (!file.empty()) {
    const BytesRead read = ReadWholeFile(ShippedFont(), std::size_t{1} << 30);
    if (!read.result.Ok() || !WriteWholeFile(folder + "/" + file, read.bytes).Ok()) ADD_FAILURE() << "cannot copy the font";
  }
  return folder;
}

TEST(WindowsGlyphSource, TheFaceBesideTheProgramComesFirst) {
  if (ShippedFont().empty()) GTEST_SKIP() << "ipagp.ttf not installed (fonts-ipafont-gothic)";
  const auto test = FreshTestFolder();
  // A folder named in Japanese, as a user's may be; a system face there too.
  const std::string program = Folder(test, "\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB", WindowsGlyphSource::ShippedFile);
  const std::string fonts = Folder(test, "Fonts", "meiryo.ttc");
  WindowsGlyphSource glyphs(program, fonts);
  ASSERT_TRUE(glyphs.Available());
  EXPECT_EQ(glyphs.Family(), WindowsGlyphSource::ShippedFamily);
  EXPECT_NE(glyphs.Glyph(U'\u591A'), nullptr) << "the first character of the second-instance notice";
}

TEST(WindowsGlyphSource, ASystemFaceWhenNoneIsShipped) {
  if (ShippedFont().empty()) GTEST_SKIP() << "ipagp.ttf not installed (fonts-ipafont-gothic)";
  const auto test = FreshTestFolder();
  // Meiryo's place holds some face here; where it is looked for is what counts.
  WindowsGlyphSource glyphs(Folder(test, "program", ""), Folder(test, "Fonts", "meiryo.ttc"));
  ASSERT_TRUE(glyphs.Available());
  EXPECT_EQ(glyphs.Family(), "Meiryo");
}

TEST(WindowsGlyphSource, NoFaceAnywhereLeavesTextsOff) {
  const auto test = FreshTestFolder();
  WindowsGlyphSource glyphs(Folder(test, "program", ""), Folder(test, "Fonts", ""));
  EXPECT_FALSE(glyphs.Available());
  EXPECT_EQ(glyphs.Glyph(U'A'), nullptr);
}

TEST(WindowsGlyphSource, FoldersOfTheRunningProgram) {
  EXPECT_FALSE(WindowsGlyphSource::ProgramFolder().empty());
  const std::string fonts = WindowsGlyphSource::FontsFolder();
  EXPECT_TRUE(fonts.ends_with("\\Fonts")) << fonts;
}

}  // namespace
