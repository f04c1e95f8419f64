/*
 * Paints the editor screen back to front into the renderer's frame. DrawScreen splits the cursor
 * into a page start and an offset in that page, and the helpers turn absolute ticks into page
 * ticks that ColumnX and TickRow place. Ticks climb the screen while y grows downwards. The order
 * of calls decides what covers what, and DrawCursor, which changes the blend mode, puts it back to
 * normal. The sound's texts and waveform need a record that passes Drawable; markers, grid and
 * proposals do not.
 */
#include "screen/screen_layout.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/format_text.h"
#include "base/terminal_text.h"
#include "screen/proposal_texts.h"
#include "screen/column_waveform.h"
#include "screen/editing_area.h"
#include "screen/output_line.h"
#include "screen/overlay_view.h"
#include "screen/path_fitting.h"
#include "screen/playhead.h"
#include "screen/screen_texts.h"
#include "screen/status_line_view.h"
#include "slicing/tick_mapping.h"

namespace {

using area::ColumnTicks, area::ColumnWidth, area::ColumnX, area::TickRow, area::WaveColour;
constexpr int AreaLeft = area::Left;
constexpr int AreaBottom = area::Bottom;
constexpr int AreaTop = area::Top;
constexpr int AreaWidth = area::Width;
constexpr int CursorColumnX = 376;  // the waveform's cursor frame, on the middle column line
constexpr int FramesPerWaveColumn = 64;
constexpr int TextX = 4;

// The only colour here that is not opaque, so the waveform drawn before it shows through.
constexpr std::uint32_t HighlightColour = 0x40FF0000u;
constexpr std::uint32_t BeatLineColour = 0xFF808080u;
constexpr std::uint32_t GridLineColour = 0xFF404040u;
constexpr std::uint32_t White = 0xFFFFFFFFu;
constexpr std::uint32_t MiddleLineColour = 0xFFFFFF00u;
constexpr std::uint32_t MarkerColour = 0xFF00FFFFu;
constexpr std::uint32_t LateMarkerColour = 0xFFFF0000u;  // cuts more than 10 ms into its attack
constexpr std::uint32_t EndColour = 0xFF00FF00u;
constexpr std::uint32_t CursorColour = 0xFFFF00FFu;
constexpr std::uint32_t ProposalColour = 0xFF007878u;  // a dim cyan, beside the markers' cyan
constexpr int ProposalWidth = 10;                        // at the right of the column
constexpr int StemGap = 8;                               // between the path and "2/5"

// Channels and bits divide the format line and the waveform: a record without
// them is not drawn at all.
bool Drawable(const SoundClip* sound) { return sound && sound->channels > 0 && sound->bitsPerSample > 0; }

void DrawSoundInformation(ScreenRenderer& renderer, const SliceEditor& editor) {
  const SoundClip& sound = *editor.sound;
  // A line end in the file name would draw over the format line: spelled out.
  // With stems, which of them this is, right after the path.
  const std::string stem =
      editor.stems.Open() ? FormatText("%d/%d", editor.stems.current + 1, editor.stems.Count()) : std::string();
  // Room for the stem number is taken off before the path is fitted, so a long path shrinks
  // instead of pushing the number off the screen.
  const int stemRoom = stem.empty() ? 0 : renderer.TextWidth(stem) + StemGap;
  const std::string path = FitPathToWidth(renderer.Glyphs(), TerminalText(sound.path), Framebuffer::Width - TextX - stemRoom);
  renderer.DrawString(TextX, 4, path);
  // The min keeps the number whole at the right edge: one 24 pixels wide has a stemRoom of 32 and
  // starts at 640 - 32 + 8 = 616 at the latest.
  if (!stem.empty())
    renderer.DrawString(std::min(TextX + renderer.TextWidth(path), Framebuffer::Width - stemRoom) + StemGap, 4, stem);
  renderer.DrawString(TextX, 22, SoundFormatLine(sound));
  renderer.DrawString(TextX, 40, SavedDataLine(editor.savedDataExists));
  renderer.DrawString(AreaLeft, 58, PageLine(editor.cursor, editor.grid));
  renderer.DrawString(312, 58, PlayingLine(editor.playing));
}

void DrawKeysAndParameters(ScreenRenderer& renderer, const SliceEditor& editor) {
  for (const ScreenText& line : KeyListLines()) renderer.DrawString(TextX, line.y, line.text);
  for (const ScreenText& line : ParameterLines(editor)) renderer.DrawString(TextX, line.y, line.text);
  for (const ScreenText& line : HelpAndMetronomeLines(editor)) renderer.DrawString(TextX, line.y, line.text);
  const ScreenText output = OutputFormatLine(editor);
  renderer.DrawString(TextX, output.y, output.text);
  const ScreenText share = ShareDuplicatesLine(editor);
  renderer.DrawString(TextX, share.y, share.text);
}

// Draws one channel as vertical bars, one per screen column, each spanning the lowest and highest
// entry of 64 frames. cursorFrame falls on CursorColumnX, so x 377 starts 64 frames later and
// columns to the left show earlier sound.
void DrawWaveRow(ScreenRenderer& renderer, const SoundClip& sound, std::int64_t cursorFrame, int slot) {
  const int channels = sound.channels;
  const int channel = slot >= 1 && channels == 2 ? 1 : 0;
  // A mono sound has its zero line at 280; two channels have theirs at 184 and 376.
  const int zeroRow = channels == 1 ? 280 : 192 * (slot + 1) - 8;
  const std::int64_t frames = sound.FrameCount();
  const std::int64_t available = static_cast<std::int64_t>(sound.entries.size());
  for (int x = AreaLeft; x < AreaLeft + AreaWidth; ++x) {
    const std::int64_t first = cursorFrame + FramesPerWaveColumn * std::int64_t{x - CursorColumnX};
    // A column is drawn only when all of its 64 frames lie inside the sound.
    if (first < 0 || first + FramesPerWaveColumn > frames) continue;
    // Starting from 0 ties every bar to the zero line, even where all entries have one sign.
    int lo = 0, hi = 0;
    for (std::int64_t f = first; f < first + FramesPerWaveColumn; ++f) {
      const std::int64_t index = sound.EntryIndex(f, channel);
      // The frame count may promise more than the entries hold; stopping here keeps the read in
      // bounds.
      if (index >= available) break;
      // Scales an entry to rows: -32768 gives -192 and 32767 gives 191.
      const int q = sound.entries[static_cast<std::size_t>(index)] * 3 / 512;
      lo = std::min(lo, q);
      hi = std::max(hi, q);
    }
    // Negative entries point up, as y grows downwards. Dividing by the channel count makes stereo
    // bars half as tall, so both rows fit.
    renderer.DrawRect(WaveColour, x, zeroRow + lo / channels, 1, (hi - lo) / channels);
  }
}

void DrawWaveform(ScreenRenderer& renderer, const SliceEditor& editor) {
  const SoundClip& sound = *editor.sound;
  if (editor.Bpm100() <= 0) return;
  // The frame under the cursor, mapped as the slicer maps ticks.
  const std::int64_t cursorFrame = TickToSample(editor.SoundTickGrid(), editor.cursor);
  // However many channels the record claims, the loop ends by slot 3, where 192 * 4 - 8 - 192 =
  // 568 is past the screen's 480 rows.
  for (int slot = 0; slot < sound.channels; ++slot) {
    // Rows from the third on lie below the screen, and a bar never reaches
    // more than 192 rows above its zero line.
    if (192 * (slot + 1) - 8 - 192 >= Framebuffer::Height) break;
    DrawWaveRow(renderer, sound, cursorFrame, slot);
  }
}

void DrawMeasureHighlight(ScreenRenderer& renderer, int cursorInPage) {
  // A column stacks two measures: the page's even ones start at row 280 and the odd ones lie one
  // measure height above.
  const int y = 280 - TicksPerMeasure * ((cursorInPage / TicksPerMeasure) % 2);
  renderer.DrawRect(HighlightColour, ColumnX(cursorInPage), y, ColumnWidth, TicksPerMeasure);
}

// Lines across the columns as far as the sound reaches, one per grid step
// (one per beat with the finest grid, where a line per tick would fill the area).
void DrawGridLines(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart) {
  if (editor.grid <= 0) return;
  const int step = editor.grid == TicksPerMeasure ? 48 : TicksPerMeasure / editor.grid;
  // A grid finer than a tick divides down to 0, and a step of 0 would never end the loop below.
  if (step <= 0) return;
  for (int k = 0; k < ColumnTicks; k += step) {
    // Counts the columns whose tick k is not past the sound's end. With two and a half columns
    // left, k = 0 gives 3, while a k three quarters up the column gives 2. Past the end the count
    // is 0 or negative, and DrawRect then draws nothing.
    const std::int64_t columns = (editor.lengthTicks - pageStart - k + ColumnTicks) / ColumnTicks;
    // The clamp comes before the cast, so a very long sound cannot overflow the int.
    const auto width = static_cast<int>(std::min<std::int64_t>(ColumnWidth * columns, AreaWidth));
    renderer.DrawRect(k % 48 == 0 ? BeatLineColour : GridLineColour, AreaLeft, AreaBottom - k, width, 1);
  }
}

void DrawFrameLines(ScreenRenderer& renderer) {
  for (int i = 0; i <= 16; ++i) {
    renderer.DrawRect(i == 8 ? MiddleLineColour : White, AreaLeft + ColumnWidth * i, AreaTop, 1, ColumnTicks);
  }
  // The extra pixel closes the corner with the last vertical line.
  for (int y : {AreaTop, 280, AreaBottom}) renderer.DrawRect(White, AreaLeft, y, AreaWidth + 1, 1);
}

void DrawMarkers(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart) {
  // Both bounds are inclusive: the scan stops at the page's last tick or at MarkerEnd, whichever
  // comes first, so the index stays within the markers.
  const std::int64_t last = std::min<std::int64_t>(pageStart + PageTicks - 1, MarkerEnd);
  const std::vector<std::int32_t>& late = editor.proposals.lateMarkers;
  // Needs lateMarkers in ascending order. The iterator then only moves forward beside the tick
  // loop, so one pass finds every late marker of the page.
  auto nextLate = std::lower_bound(late.begin(), late.end(), pageStart);
  for (std::int64_t tick = std::max<std::int64_t>(pageStart, 0); tick <= last; ++tick) {
    if (editor.layout.markers[static_cast<std::size_t>(tick)] == 0) continue;
    while (nextLate != late.end() && *nextLate < tick) ++nextLate;
    const bool isLate = nextLate != late.end() && *nextLate == tick;
    const std::int64_t t = tick - pageStart;
    renderer.DrawRect(isLate ? LateMarkerColour : MarkerColour, ColumnX(t), TickRow(t), ColumnWidth, 1);
  }
}

void DrawProposals(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart) {
  const Proposals& proposals = editor.proposals;
  if (!proposals.visible) return;
  for (std::int32_t tick : proposals.ticks) {
    const std::int64_t t = tick - pageStart;
    if (t < 0 || t >= PageTicks) continue;
    renderer.DrawRect(ProposalColour, ColumnX(t) + ColumnWidth - ProposalWidth, TickRow(t), ProposalWidth, 1);
  }
  // Shares its row with the status line and the export progress: LayOutStatusRow reserves this
  // same place, x 200 and y 40, so the two must change together.
  renderer.DrawString(200, 40, ProposalLine(proposals));
}

void DrawSoundEnd(ScreenRenderer& renderer, const SliceEditor& editor, std::int64_t pageStart) {
  const std::int64_t e = editor.lengthTicks - pageStart;
  renderer.DrawRect(EndColour, ColumnX(e), TickRow(e), ColumnWidth, 1);
}

void DrawCursor(ScreenRenderer& renderer, int cursorInPage, std::int32_t frameCounter) {
  // Adding keeps what lies under the cursor readable: magenta over a cyan marker turns white
  // instead of hiding it.
  renderer.SetBlendMode(BlendAdditive);
  if (frameCounter % 2 == 0) {
    renderer.DrawRect(CursorColour, ColumnX(cursorInPage), TickRow(cursorInPage) - 1, ColumnWidth, 3);
  }
  // The mode outlives this call, and the overlay is drawn next.
  renderer.SetBlendMode(BlendNormal);
}

}  // namespace

void DrawScreen(const SliceEditor& editor, ScreenRenderer& renderer, std::int32_t frameCounter,
                ColumnWaveCache* columnWaveCache) {
  // Integer division rounds the cursor down to its page, so pageStart + cursorInPage is the cursor
  // again.
  const std::int64_t pageStart = editor.cursor / PageTicks * PageTicks;
  const int cursorInPage = editor.cursor % PageTicks;
  // A record that is loaded but not drawable gets neither its texts nor the empty editor's hint.
  const bool drawSound = Drawable(editor.sound.get());

  if (drawSound) DrawSoundInformation(renderer, editor);
  if (!editor.sound) DrawEmptyEditorHint(renderer);
  // Must come before DrawProposals: a fading status line darkens its row up to the right edge,
  // which would dim the proposals line as well.
  DrawStatusLine(renderer, editor);
  DrawKeysAndParameters(renderer, editor);
  if (drawSound && editor.columnWaveform)
    DrawColumnWaveform(renderer, editor, pageStart, columnWaveCache);
  else if (drawSound)
    DrawWaveform(renderer, editor);
  // After the waveform, which it tints, and before the grid and markers, which keep their full
  // colours.
  DrawMeasureHighlight(renderer, cursorInPage);
  DrawGridLines(renderer, editor, pageStart);
  DrawFrameLines(renderer);
  DrawMarkers(renderer, editor, pageStart);
  // After the markers: a proposal on a marker stays visible at its right end.
  DrawProposals(renderer, editor, pageStart);
  DrawSoundEnd(renderer, editor, pageStart);
  DrawPlayhead(renderer, editor, pageStart);
  DrawCursor(renderer, cursorInPage, frameCounter);
  DrawOverlay(renderer, editor, frameCounter);
}
