// The status line and the empty editor's hint on screen.
#include "screen/status_line_view.h"

#include <gtest/gtest.h>

#include "pixel_checks.h"
#include "screen/proposal_texts.h"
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

  // drawn goes on collecting over both renderers, so without this the hint of the first picture
  // would still be found.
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
    // The strength scales the white of the text: 128 of 255 gives grey 128, and 0 leaves the frame
    // black.
    int strength;
    Rgb pixel;
  } cases[] = {{255, White}, {128, Rgb{128, 128, 128}}, {0, Black}};
  for (const Case& c : cases) {
    editor.status.strength = c.strength;
    glyphs.drawn.clear();
    // A new renderer for each strength, so a case starts from a black frame and not from the
    // picture of the case before.
    ScreenRenderer renderer(&glyphs);
    DrawStatusLine(renderer, editor);
    EXPECT_EQ(At(renderer.Frame(), 121, 42), c.pixel) << c.strength;
    if (c.strength > 0) {
      EXPECT_EQ(glyphs.drawn, U"保存しました") << "the first line only";
    }
  }
  // With an empty status the whole frame has to stay black, not just the sampled pixel.
  editor.status = {};
  ScreenRenderer renderer(&glyphs);
  DrawStatusLine(renderer, editor);
  EXPECT_TRUE(ChangedPixels(renderer.Frame()).Empty());
}

// The row beside the save-data line: the status line is cut (with "…")
// before the proposals line, and the export progress follows the proposals
// line when that runs past 320. Every glyph is 8 pixels wide here.
TEST(StatusLineView, TheRowsTextsNeverDrawOverEachOther) {
  // In long_alone, 70 characters would take 560 pixels; cut to 63 and the "…" they take 64 × 8 =
  // 512. An empty trackName still shows proposals, from a track without a name; "-" is what leaves
  // them out.
  const struct {
    const char* name;
    std::string status;
    std::string trackName;  // with proposals shown; "-": none shown
    std::u32string statusDrawn;
    bool progressMoves;
  } cases[] = {
      {"alone", "保存しました", "-", U"保存しました", false},
      {"long_alone", std::string(70, 'a'), "-", std::u32string(63, U'a') + U"…", false},
      {"beside_proposals", "保存しました：/songs/loop.mvl", "", U"保存しました：/…", true},
      {"beside_long_proposals", "保存しました", "Drums and a long name", U"保存しました", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingGlyphs glyphs(Square());
    ScreenRenderer renderer(&glyphs);
    SliceEditor editor;
    editor.status.text = c.status;
    editor.status.strength = 255;
    if (c.trackName != "-") {
      editor.proposals.visible = true;
      editor.proposals.source = Proposals::Source::Midi;
      editor.proposals.midiTracks = {{c.trackName, {48}}};
      editor.proposals.midiTrack = 1;
    }
    // Draws the status text alone: drawn holds nothing of the proposals line even when proposals
    // are visible.
    DrawStatusLine(renderer, editor);
    EXPECT_EQ(glyphs.drawn, c.statusDrawn);
    const StatusRow row = LayOutStatusRow(renderer, editor);
    // drawn holds one char32_t per character, so its size times the advance of 8 is the width in
    // pixels; the size of the UTF-8 status string would count bytes.
    const int statusEnd = row.statusX + 8 * static_cast<int>(glyphs.drawn.size());
    const int proposalsEnd = row.proposalsX + renderer.TextWidth(ProposalLine(editor.proposals));
    if (c.trackName != "-") {
      EXPECT_LT(statusEnd, row.proposalsX) << "the status line runs into the proposals line";
      EXPECT_LT(proposalsEnd, row.progressX) << "the proposals line runs into the progress";
    }
    EXPECT_EQ(row.progressX != 320, c.progressMoves) << row.progressX;

    // The progress covers what of the status line reached its place.
    glyphs.drawn.clear();
    // Drawn on the same renderer without a new frame, so the status text is still underneath. In
    // long_alone its 512 pixels run through the progress text's place, and the black pixel 4 left
    // of progressX shows that a margin is cleared along with it.
    DrawExportProgress(renderer, editor, 1, 64);
    EXPECT_EQ(glyphs.drawn, U"処理中：001/064");
    EXPECT_EQ(At(renderer.Frame(), row.progressX - 4, 42), Black);
    EXPECT_EQ(At(renderer.Frame(), row.progressX + 1, 42), White);
  }
}

}  // namespace
