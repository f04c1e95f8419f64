/*
 * Formats the editor's state into the texts of the screen, with no drawing and no state of its own
 * beyond one constant table. The functions returning ScreenText also fix each row's y, while the
 * caller supplies x. Rows are 18 pixels apart across functions: the help line at 252 fills the gap
 * in the key list, and the metronome at 468 follows the last parameter at 450, so moving a row
 * means checking the other lists.
 */
#include "screen/screen_texts.h"

#include "base/format_text.h"

std::string SoundFormatLine(const SoundClip& sound) {
  // One channel reads "Monoral" and any other count "Stereo".
  return FormatText("SmpRate:%d　BitRate:%d　Channel:%s　Samples:%lld", sound.sampleRate, sound.bitsPerSample,
                    sound.channels == 1 ? "Monoral" : "Stereo", static_cast<long long>(sound.FrameCount()));
}

std::string SavedDataLine(bool savedDataExists) { return savedDataExists ? "保存データあり" : "保存データなし"; }

std::string PageLine(std::int32_t cursor, std::int32_t grid) {
  // Multiplying by grid before dividing matters: the remainder is less than a measure, so dividing
  // first would always give 0.
  return FormatText("PAGE:%d/8  %dseq %03d/%03d", cursor / PageTicks + 1, cursor / TicksPerMeasure,
                    cursor % TicksPerMeasure * grid / TicksPerMeasure, grid);
}

std::string PlayingLine(bool playing) { return playing ? "|>再生中" : "□停止中"; }

namespace {

char Base36Digit(std::int32_t digit) {
  return static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
}

}  // namespace

// Holds for 0 to 1295, where both digits stay below 36: 46 splits into 1 and 10 and gives "1A".
std::string StartNumberDigits(std::int32_t startNumber) {
  return {Base36Digit(startNumber / 36), Base36Digit(startNumber % 36)};
}

const std::array<ScreenText, 12>& KeyListLines() {
  static const std::array<ScreenText, 12> lines{{
      {90, "[Z]　配置・消去"},
      {108, "[C]　全消去"},
      {126, "[V]　クリップ書き出し"},
      {144, "[B]　クリップ読み込み"},
      {162, "[T]　ファイル書き出し"},
      {180, "[Y]　ファイル読み込み"},
      {198, "[M]　wavファイル出力"},
      {216, "[P]　プレビュー（動）"},
      {234, "[Enter]　　　　（静）"},
      {270, "[Ctrl+X]　小節カット"},
      {288, "[Ctrl+C]　小節コピー"},
      {306, "[Ctrl+V] 小節ペースト"},
  }};
  // Built on the first call and kept, so the reference stays valid between frames.
  return lines;
}

std::array<ScreenText, 7> ParameterLines(const SliceEditor& editor) {
  // The shift is shown with its sign turned, so a stored -3 reads 3, and a silenceDb of 0 means
  // the cut is off.
  return {{
      {342, FormatText("[1..4] BPM：%d.%02d", editor.layout.bpmWhole, editor.layout.bpmHundredths)},
      {360, FormatText("[5][6] 末端：%dms", editor.layout.tailMs)},
      {378, FormatText("[7][8]　 ずらし：%d", -editor.layout.shift)},
      {396, FormatText("[0] 　　FF定義：%s", editor.ffNumbering ? "ON" : "OFF")},
      {414, FormatText("[Q][W]　 .GLID：%d", editor.grid)},
      {432, "[A][S] 始番号：" + StartNumberDigits(editor.startNumber)},
      {450, editor.silenceDb == 0 ? std::string("[E][R] 無音切：しない")
                                  : FormatText("[E][R] 無音切：%ddb", editor.silenceDb)},
  }};
}

std::array<ScreenText, 2> HelpAndMetronomeLines(const SliceEditor& editor) {
  return {{
      {252, "[F1]　キー一覧"},
      {468, std::string("[K]　メトロノーム：") + (editor.metronome ? "ON" : "OFF")},
  }};
}
