// The status line and the empty editor's hint on screen.
#include "screen/status_line_view.h"

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "screen/screen_layout.h"
#include "support/scripted_ports.h"

namespace {

// Every glyph a 6 × 6 white square from the line's top.
GlyphBitmap Square() { return GlyphBitmap{6, 6, 0, 11, 8, std::vector<std::uint8_t>(36, 255)}; }

TEST(StatusLineView, TheHintWhereToStartOnlyWithoutASound) {
  RecordingGlyphs glyphs(Square());
  ScreenRenderer renderer(&glyphs);
  SliceEditor editor;
  DrawScreen(editor, renderer, 0);
  EXPECT_NE(glyphs.drawn.find(U"WAV / Ogg Vorbis / FLAC / AIFF / MP3 ファイルをここにドロップ"), std::u32string::npos);
  EXPECT_EQ(At(renderer.Frame(), 5, 6), White) << "at the path's place, (4, 4)";

  glyphs.drawn.clear();
  editor.sound = std::make_shared<const SoundClip>(MakeEmptySound(44100, 100, 16, 1));
  ScreenRenderer withSound(&glyphs);
  DrawScreen(editor, withSound, 0);
  EXPECT_EQ(glyphs.drawn.find(U"ドロップ"), std::u32string::npos);
}

TEST(StatusLineView, OneLineRightOfTheSaveDataLineDimmingAsItFades) {
  RecordingGlyphs glyphs(Square());
  SliceEditor editor;
  editor.status.text = "保存しました\n二行目";
  struct Case {
    int strength;
    Rgb pixel;
  } cases[] = {{255, White}, {128, Rgb{128, 128, 128}}, {0, Black}};
  for (const Case& c : cases) {
    editor.status.strength = c.strength;
    glyphs.drawn.clear();
    ScreenRenderer renderer(&glyphs);
    DrawStatusLine(renderer, editor);
    EXPECT_EQ(At(renderer.Frame(), 121, 42), c.pixel) << c.strength;
    if (c.strength > 0) {
      EXPECT_EQ(glyphs.drawn, U"保存しました") << "the first line only";
    }
  }
  editor.status = {};
  ScreenRenderer renderer(&glyphs);
  DrawStatusLine(renderer, editor);
  EXPECT_TRUE(ChangedPixels(renderer.Frame()).Empty());
}

}  // namespace
