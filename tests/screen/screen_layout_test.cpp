/*
 * Draws a SliceEditor with DrawScreen into a framebuffer and reads back single pixels. A test sets
 * editor fields, calls OddFrame when the blinking cursor would be in the way, then Draw. The
 * coordinates rest on a page of 6144 ticks: 16 columns of 384 ticks, each 32 pixels wide from x
 * 120, with offset 0 on row 472 and one row a tick upwards. Draw hands out the renderer's own
 * frame, so a picture to compare with a later one has to be copied first.
 */
#include "screen/screen_layout.h"

#include <gtest/gtest.h>

#include <functional>

#include "box_glyphs.h"
#include "pixel_checks.h"
#include "program/platform_services.h"

namespace {

constexpr Rgb Tint{64, 0, 0};
constexpr Rgb Green{0, 255, 0};
constexpr Rgb Cyan{0, 255, 255};
constexpr Rgb Magenta{255, 0, 255};
constexpr Rgb Yellow{255, 255, 0};
constexpr Rgb Wave{0x40, 0x20, 0x40};
constexpr Rgb BeatLine{0x80, 0x80, 0x80};
constexpr Rgb GridLine{0x40, 0x40, 0x40};

PlatformPorts WithGlyphs(GlyphSource* glyphs) {
  PlatformPorts ports;
  ports.glyphs = glyphs;
  return ports;
}

// A sound in value form whose samples are value(channel) throughout.
std::shared_ptr<const SoundClip> Steady(int sampleRate, std::int64_t frames, int channels,
                                        const std::function<int(int)>& value) {
  SoundClip sound = MakeEmptySound(sampleRate, frames, 16, channels);
  sound.path = "/music/loop.wav";
  for (std::int64_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) sound.entries[sound.EntryIndex(f, c)] = value(c);
  }
  return std::make_shared<const SoundClip>(std::move(sound));
}

struct Screen : testing::Test {
  // Declared before platform, which gets its address: members are destroyed in reverse order, so
  // the pointer stays valid as long as platform lives.
  BoxGlyphs glyphs;
  PlatformServices platform{WithGlyphs(&glyphs)};
  SliceEditor editor;

  void SetUp() override {
    glyphs.available = false;  // most pictures are about the editing area
  }
  const Framebuffer& Draw() {
    // Starts from black, so nothing of an earlier Draw shows through. The frame counter is passed
    // on but not advanced, so the cursor keeps its phase over repeated calls.
    platform.renderer.BeginFrame();
    DrawScreen(editor, platform.renderer, platform.editorServices.keyboard.FrameCounter());
    return platform.renderer.Frame();
  }
  // The counter starts even, where the cursor is drawn; one update makes it odd and hides the
  // cursor for the later pictures of the test.
  void OddFrame() { platform.editorServices.keyboard.Update(); }
  // Puts the cursor's frame at 1000: 96 ticks at 120 BPM and 1000 frames a second.
  void CursorAtFrame1000() {
    // At 120 BPM a beat of 48 ticks lasts half a second, so 96 ticks are one second. The shift
    // goes to 0 because the default of -4 would move the cut one tick, about 10 frames, earlier.
    editor.cursor = 96;
    editor.layout.shift = 0;
  }
};

TEST_F(Screen, FreshEditorOnAnOddFrame) {
  OddFrame();
  const Framebuffer& f = Draw();
  for (int y = 281; y <= 471; ++y) {
    for (int x = 121; x <= 151; ++x) ASSERT_EQ(At(f, x, y), Tint) << x << "," << y;
  }
  EXPECT_EQ(At(f, 120, 300), White) << "column line";
  EXPECT_EQ(At(f, 130, 280), White) << "measure line";
  EXPECT_EQ(At(f, 376, 200), Yellow) << "middle column line";
  for (int x = 120; x <= 151; ++x) EXPECT_EQ(At(f, x, 472), Green) << "end mark over marker 0, x " << x;
  for (int x = 152; x <= 632; ++x) EXPECT_EQ(At(f, x, 472), White) << x;
  EXPECT_EQ(At(f, 633, 472), Black);
  EXPECT_EQ(At(f, 130, 473), Black);
  EXPECT_EQ(At(f, 130, 460), Tint) << "no grid past the end of an empty sound";
  EXPECT_EQ(At(f, 200, 200), Black);
  EXPECT_EQ(platform.renderer.Mode(), BlendNormal);
}

TEST_F(Screen, CursorAddsMagentaOnEvenFrames) {
  // Without OddFrame the counter is even. The cursor covers rows 471 to 473, one on either side of
  // tick 0's row: green plus magenta fills all three channels, and red 64 + 255 is clipped to 255.
  const Framebuffer& f = Draw();
  EXPECT_EQ(At(f, 130, 472), White) << "green + magenta";
  EXPECT_EQ(At(f, 130, 471), Magenta) << "the tint under it saturates";
  EXPECT_EQ(At(f, 120, 471), White) << "the border stays white";
  EXPECT_EQ(At(f, 130, 473), Magenta);
  EXPECT_EQ(At(f, 130, 470), Tint);
  EXPECT_EQ(At(f, 152, 473), Black);
  EXPECT_EQ(platform.renderer.Mode(), BlendNormal);
}

TEST_F(Screen, SoundInformationOnlyWithADrawableSound) {
  glyphs.available = true;
  // Looks one pixel right of and five below a text's pen position, a spot that BoxGlyphs fills.
  auto lit = [](const Framebuffer& f, int x, int y) { return At(f, x + 1, y + 5) == White; };
  {
    const Framebuffer& f = Draw();
    for (int y : {22, 40}) EXPECT_FALSE(lit(f, 4, y)) << y;
    EXPECT_FALSE(lit(f, 120, 58));
    EXPECT_TRUE(lit(f, 4, 4)) << "the hint where to start, in the path's line";
    EXPECT_TRUE(lit(f, 4, 90)) << "the key list is always there";
    EXPECT_TRUE(lit(f, 4, 450)) << "and so are the parameters";
  }
  editor.sound = Steady(44100, 1000, 2, [](int) { return 0; });
  {
    const Framebuffer& f = Draw();
    for (int y : {4, 22, 40}) EXPECT_TRUE(lit(f, 4, y)) << y;
    EXPECT_TRUE(lit(f, 120, 58));
    EXPECT_TRUE(lit(f, 312, 58));
  }
  // A path and a rate alone do not make a sound drawable. The place of the path and the hint stays
  // dark as well.
  SoundClip broken;
  broken.path = "/music/broken.wav";
  broken.sampleRate = 44100;
  editor.sound = std::make_shared<const SoundClip>(broken);  // no channels, no bits
  {
    const Framebuffer& f = Draw();
    EXPECT_FALSE(lit(f, 4, 4));
    EXPECT_FALSE(lit(f, 4, 22));
  }
}

// A file name may hold a line end or an escape: the path line spells them
// out and stays one line, clear of the format line below it.
TEST_F(Screen, APathWithControlCharactersStaysOnItsLine) {
  glyphs.available = true;
  for (const char* path : {"/music/a\nb.wav", "/music/a\r\nb.wav", "/music/a\x1B[2Jb.wav"}) {
    SoundClip sound = *Steady(44100, 1000, 2, [](int) { return 0; });
    sound.path = path;
    editor.sound = std::make_shared<const SoundClip>(std::move(sound));
    const Framebuffer& f = Draw();
    for (int y = 14; y < 22; ++y)
      for (int x = 0; x < Framebuffer::Width; ++x) ASSERT_EQ(At(f, x, y), Black) << path << " at " << x << "," << y;
    // The character to spell out follows the eight of "/music/a": its pen is at 4 + 48 = 52 and
    // its box is lit from 53.
    EXPECT_EQ(At(f, 4 + 1 + 6 * 8 + 1, 4 + 5), White) << path << ": the escape is drawn where the character was";
  }
}

TEST_F(Screen, MarkersLieAcrossTheirColumnOnTheirRow) {
  OddFrame();
  editor.lengthTicks = 2 * 6144 + 1000;
  editor.cursor = 3000;
  // Tick 500 is 384 + 116: column 1, row 472 - 116 = 356. Tick 6143 is 15 × 384 + 383, the top of
  // the last column, and 6154 lies 10 ticks into the next page, which cursor 3000 does not show.
  for (int tick : {100, 500, 6143, 6144 + 10}) editor.layout.markers[tick] = 1;
  struct Mark {
    int x, y;
  } onFirstPage[] = {{120, 372}, {152, 356}, {600, 89}};
  const Framebuffer& f = Draw();
  for (const Mark& m : onFirstPage) {
    for (int x = m.x; x < m.x + 32; ++x) EXPECT_EQ(At(f, x, m.y), Cyan) << x << "," << m.y;
    EXPECT_NE(At(f, m.x + 32 + 1, m.y), Cyan);
  }
  EXPECT_EQ(At(f, 130, 462), Black) << "a marker of the next page";

  editor.cursor = 6144 + 3000;
  const Framebuffer& next = Draw();
  EXPECT_EQ(At(next, 130, 462), Cyan);
  EXPECT_NE(At(next, 130, 372), Cyan);
}

TEST_F(Screen, MarkerAtTheLastPositionOnThePageAfterTheEighth) {
  OddFrame();
  editor.cursor = MarkerEnd;
  editor.lengthTicks = MarkerEnd + 2 * 6144;
  // MarkerEnd is itself a valid index, so markers holds at least MarkerEnd + 1 elements. The
  // position starts a page, hence column 0, row 472.
  editor.layout.markers[MarkerEnd] = 1;
  const Framebuffer& f = Draw();
  EXPECT_EQ(At(f, 130, 472), Cyan);
  EXPECT_NE(At(f, 130, 471), Cyan);
}

TEST_F(Screen, EndOfTheSound) {
  OddFrame();
  editor.lengthTicks = 1000;  // column 2, 232 ticks up
  {
    const Framebuffer& f = Draw();
    for (int x = 184; x < 216; ++x) EXPECT_EQ(At(f, x, 240), Green) << x;
  }
  // Tick 6244 falls in a column 16 that starts at x 632, so 8 of its 32 pixels are inside the 640
  // wide window. Tick 6528 falls in column 17, at x 664.
  editor.lengthTicks = 6144 + 100;  // on the next page: its left 8 pixels right of the grid
  {
    const Framebuffer& f = Draw();
    for (int x = 632; x < 640; ++x) EXPECT_EQ(At(f, x, 372), Green) << x;
    EXPECT_EQ(At(f, 631, 372), Black);
  }
  editor.lengthTicks = 6528;  // further on: off the screen
  {
    const Framebuffer& f = Draw();
    for (int y = 0; y < 480; ++y) ASSERT_EQ(At(f, 634, y), Black) << y;
  }
}

TEST_F(Screen, GridLinesFollowTheGrid) {
  OddFrame();
  editor.lengthTicks = 6144;
  // A grid of N splits a measure of 192 ticks into N steps: 16 gives a line every 12 ticks, 64
  // every 3. Multiples of 48 get the brighter beat line. At 192 the step would be a single tick,
  // and the beat lines alone are drawn.
  struct Case {
    int grid, offset;
    Rgb expected;
  } cases[] = {
      {192, 48, BeatLine}, {192, 96, BeatLine}, {192, 336, BeatLine}, {192, 12, Black}, {192, 1, Black},
      {16, 12, GridLine},  {16, 24, GridLine},  {16, 48, BeatLine},   {16, 6, Black},   {16, 372, GridLine},
      {8, 24, GridLine},   {8, 12, Black},      {64, 3, GridLine},    {64, 2, Black},
  };
  for (const Case& c : cases) {
    editor.grid = c.grid;
    const Framebuffer& f = Draw();
    // Column 5 and column 15: away from the tint and the column lines.
    EXPECT_EQ(At(f, 290, 472 - c.offset), c.expected) << "grid " << c.grid << " offset " << c.offset;
    EXPECT_EQ(At(f, 610, 472 - c.offset), c.expected) << "grid " << c.grid << " offset " << c.offset;
  }
}

TEST_F(Screen, GridStopsAtTheEndOfTheSound) {
  OddFrame();
  editor.lengthTicks = 3 * 384 + 50;
  const Framebuffer& f = Draw();
  EXPECT_EQ(At(f, 226, 460), GridLine) << "offset 12 of column 3 is before the end";
  EXPECT_EQ(At(f, 258, 460), Black);
  EXPECT_EQ(At(f, 194, 412), GridLine) << "offset 60 of column 2";
  EXPECT_EQ(At(f, 226, 412), Black) << "offset 60 of column 3 is past the end";
}

TEST_F(Screen, TintMovesToAColumnsSecondMeasure) {
  OddFrame();
  // Offset 200 is past the 192 ticks of the first measure, so rows 89 to 279 of column 2 are
  // tinted and its lower half is not.
  editor.cursor = 2 * 384 + 200;
  const Framebuffer& f = Draw();
  EXPECT_EQ(At(f, 200, 279), Tint);
  EXPECT_EQ(At(f, 200, 89), Tint);
  EXPECT_EQ(At(f, 200, 88), White);
  EXPECT_EQ(At(f, 200, 281), Black);
  EXPECT_EQ(At(f, 150, 200), Black);
}

TEST_F(Screen, WaveformAroundTheCursorFrame) {
  OddFrame();
  CursorAtFrame1000();
  // Full columns from x = 361 (frames 40 to 103) to x = 385 (frames 1576 to 1639).
  editor.sound = Steady(1000, 1640, 1, [](int) { return 10000; });  // 10000 × 3 ÷ 512 = 58 rows
  const Framebuffer& f = Draw();
  EXPECT_EQ(At(f, 360, 300), Black);
  EXPECT_EQ(At(f, 361, 300), Wave);
  EXPECT_EQ(At(f, 361, 337), Wave);
  EXPECT_EQ(At(f, 361, 338), Black);
  EXPECT_EQ(At(f, 385, 300), Wave);
  EXPECT_EQ(At(f, 386, 300), Black) << "a column running past the last frame stays empty";
  for (int x = 120; x <= 360; ++x) ASSERT_NE(At(f, x, 300), Wave) << x;
}

// The bars of column x = 400 for steady sounds of one, two and three channels.
TEST_F(Screen, WaveformRowsPerChannel) {
  struct Pixel {
    int y;
    Rgb colour;
  };
  const struct Case {
    const char* what;
    int channels;
    std::int32_t (*value)(int channel);
    std::vector<Pixel> pixels;
  } cases[] = {
      {"negative samples rise from the zero line", 1, [](int) { return -10000; },
       {{222, Wave}, {221, Black}, {279, Wave}, {281, Black}}},
      // Left: 58 rows down, halved to 29 from row 184. Right: 117 rows up, halved, ending at row 375.
      {"stereo in two rows", 2, [](int channel) { return channel == 0 ? 10000 : -20000; },
       {{184, Wave}, {212, Wave}, {213, Black}, {183, Black}, {318, Wave}, {375, Wave}, {317, Black}, {376, Black}}},
      // 58 ÷ 3 = 19 rows down from 184, and from 376.
      {"more than two channels show the first in every row", 3,
       [](int channel) { return channel == 0 ? 10000 : -20000; },
       {{190, Wave}, {203, Black}, {380, Wave}, {340, Black}}},
  };
  OddFrame();
  CursorAtFrame1000();
  for (const Case& c : cases) {
    // Column 400 covers frames 2536 to 2599, 24 columns after the cursor's. Row 340 in the last
    // case tells the channels apart: the second one, 117 ÷ 3 = 39 rows up from 376, would have lit
    // it.
    editor.sound = Steady(1000, 100000, c.channels, c.value);
    const Framebuffer& f = Draw();
    for (const Pixel& pixel : c.pixels) EXPECT_EQ(At(f, 400, pixel.y), pixel.colour) << c.what << ", row " << pixel.y;
  }
}

TEST_F(Screen, SilenceDrawsNoWaveform) {
  OddFrame();
  CursorAtFrame1000();
  // A copy, as the second Draw overwrites the renderer's frame. With the glyphs off the sound's
  // text lines cannot differ, so equal pixels mean no bar was drawn.
  const Framebuffer without = Draw();
  editor.sound = Steady(1000, 100000, 1, [](int) { return 0; });
  EXPECT_EQ(Draw().pixels, without.pixels);
}

TEST_F(Screen, NothingWithoutGlyphs) {
  SliceEditor alone;
  ScreenRenderer headless(nullptr);
  DrawScreen(alone, headless, 0);  // must not crash
  SUCCEED();
}

}  // namespace

namespace {

// "2/5" after the path, 8 px on: three ASCII boxes lit from one column right
// of each pen (6 px apart), in the path's rows.
TEST_F(Screen, TheStemOnScreenIsNamedAfterThePath) {
  glyphs.available = true;
  auto lit = [](const Framebuffer& f, int x) { return At(f, x, 9) == White; };
  editor.sound = Steady(1000, 1000, 1, [](int) { return 0; });  // "/music/loop.wav": 15 boxes, 90 px
  const int stemX = 4 + 90 + 8;
  EXPECT_FALSE(lit(Draw(), stemX + 1)) << "one sound alone: the path only";

  editor.stems.states.resize(5);
  // current counts from 0 and the text from 1, so index 1 of 5 reads 2/5.
  editor.stems.current = 1;
  const Framebuffer& f = Draw();
  EXPECT_TRUE(lit(f, 4 + 89 - 1)) << "the path's last box";
  for (int x = 4 + 90; x <= stemX; ++x) EXPECT_FALSE(lit(f, x)) << "the gap at " << x;
  for (int box = 0; box < 3; ++box)
    for (int x = stemX + box * 6 + 1; x <= stemX + box * 6 + 4; ++x) EXPECT_TRUE(lit(f, x)) << "box " << box << " at " << x;
  for (int x = stemX + 18; x < Framebuffer::Width; ++x) EXPECT_FALSE(lit(f, x)) << "nothing after 2/5 at " << x;

  // A path too long for the line gives up folders, never the stem's place.
  SoundClip deep = *editor.sound;
  // These 131 characters would need 786 pixels, more than the whole window's 640.
  deep.path = "/" + std::string(60, 'a') + "/" + std::string(60, 'b') + "/loop.wav";
  editor.sound = std::make_shared<const SoundClip>(deep);
  const Framebuffer& fitted = Draw();
  int last = -1;
  for (int x = 0; x < Framebuffer::Width; ++x)
    if (lit(fitted, x)) last = x;
  EXPECT_GT(last, 0);
  EXPECT_LT(last, Framebuffer::Width - 4) << "2/5 is drawn inside the window";
  for (int x = last - 3; x <= last; ++x) EXPECT_TRUE(lit(fitted, x)) << "the last box, '5', whole";
}

}  // namespace

namespace {

// The last lit column of a text row between x0 and x1 (-1 for none).
int LastWhiteColumn(const Framebuffer& frame, int y, int x0, int x1) {
  int last = -1;
  for (int x = x0; x < x1; ++x)
    if (At(frame, x, y) == White) last = x;
  return last;
}

}  // namespace

// Key U's line sits above the key list, left of the editing area, and ends
// in "OFF" at start, then "ON": one ASCII box shorter.
TEST_F(Screen, ShareLineAboveTheKeyListSaysOffThenOn) {
  glyphs.available = true;
  const Framebuffer off = Draw();
  editor.shareDuplicates = true;
  const Framebuffer on = Draw();
  const int row = 72 + 5;
  EXPECT_EQ(LastWhiteColumn(off, row, 0, 120) - LastWhiteColumn(on, row, 0, 120), 6);
  EXPECT_LT(LastWhiteColumn(off, row, 0, 640), 120);
  // Rows 72 to 83 belong to the share line; the others must not change with the flag. The scan
  // stops at x 118 to stay clear of the white column line at 120.
  for (int y = 60; y < 90; ++y) {
    if (y >= 72 && y < 84) continue;
    EXPECT_EQ(LastWhiteColumn(on, y, 0, 118), LastWhiteColumn(off, y, 0, 118)) << y;
  }
}
