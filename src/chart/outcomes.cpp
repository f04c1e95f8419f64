/*
 * Puts an outcome and its facts into words, once in Japanese and once in English. Each function is
 * a single switch that returns from every case, filling in only the facts its sentence needs. The
 * two tables share no text, so a change in what a fact means has to be carried into both.
 */
#include "chart/outcomes.h"

#include "base/format_text.h"
#include "base/utf8_text.h"

namespace {

// Pads to at least four hexadecimal digits, so a line feed reads U+000A, while longer code points
// keep all their digits.
std::string CodePoint(char32_t character) { return FormatText("U+%04X", static_cast<unsigned>(character)); }

}  // namespace

std::string JapaneseText(Outcome outcome, const OutcomeFacts& facts) {
  switch (outcome) {
    case Outcome::MidiNotMidi: return "SMF（標準MIDIファイル）ではないようです。";
    case Outcome::MidiTruncated: return "ファイルが途中で切れています。";
    case Outcome::MidiFormatTwo: return "SMFのフォーマット2には対応していません。";
    case Outcome::MidiSmpteDivision: return "時間単位がSMPTE形式のファイルには対応していません。";
    case Outcome::MidiBadData: return "SMFとして正しくないデータがあります。";
    case Outcome::MidiTempoChanges: return "途中でテンポが変わるファイルには対応していません。";
    case Outcome::MidiTempoOutOfRange: return FormatText("テンポ（BPM %.2f）が30〜999.99の範囲外です。", facts.value);
    case Outcome::MidiNoNotes: return "ノートがありません。";
    case Outcome::NameControlCharacter:
      return "ファイル名に改行などの制御文字があるので、\nBMSファイルを書き出しませんでした。\n" + facts.name;
    case Outcome::NameWithoutShiftJisCode:
      return "ファイル名にShift_JISで書けない文字があるので、\nBMSファイルを書き出しませんでした。\n" + facts.name;
    // The character is converted once because the rename advice repeats it. That advice is left
    // out when standIn is empty.
    case Outcome::FileNameNotKeptInShiftJis: {
      const std::string character = Utf8Of(facts.character);
      return "ファイル名の「" + character + "」はShift_JISでは別の文字として読まれ、\n" +
             "ノートの音が見つからなくなるので、BMSファイルを書き出しませんでした。\n" + facts.name +
             (facts.standIn.empty() ? std::string() : "\n「" + character + "」を「" + facts.standIn + "」に変えてください。");
    }
    case Outcome::NumbersPastZz:
      return FormatText("WAV番号がZZを超えます（最後の番号：%d）。\n#BASE 62 で書き出しますか？\n"
                        "（36進数のプレイヤーでは番号が重なります）",
                        facts.number);
    // Two base 62 digits reach 62 × 62 − 1 = 3843. The English text has this number written out,
    // so both must change together.
    case Outcome::NumbersPastBase62:
      return FormatText("WAV番号がzz（%d）を超えるので、\nBMSファイルを書き出しませんでした。（最後の番号：%d）", 62 * 62 - 1,
                        facts.number);
    // The name is joined on outside FormatText, so a percent sign in a file name is not taken for
    // a conversion.
    case Outcome::StaleSlicesRemain:
      return FormatText("以前の書き出しのファイルが%d個残っています（", facts.count) + facts.name +
             " など）。\n削除しますか？";
    case Outcome::StemBpmsDiffer:
      // facts.value is the differing stem's BPM as a plain number, but facts.number is the chart's
      // BPM × 100. It is split into whole and hundredths: 12805 gives 128 and 05, and without the
      // zero padding it would read 128.5.
      return "ステムのBPMが揃っていません（" + facts.name + FormatText("：BPM %.2f）。\n", facts.value) +
             FormatText("譜面は最初のステムのBPM %d.%02d で書き出しました。", facts.number / 100, facts.number % 100);
  }
  // Reached only by a value that is no enumerator, such as a bad cast. Keeping this outside the
  // switch, with no default, lets a compiler warn about an outcome without a text.
  return "";
}

std::string EnglishText(Outcome outcome, const OutcomeFacts& facts) {
  switch (outcome) {
    case Outcome::MidiNotMidi: return "it is not a Standard MIDI File";
    case Outcome::MidiTruncated: return "it ends in the middle of a chunk or an event";
    case Outcome::MidiFormatTwo: return "it is format 2 (only 0 and 1 are read)";
    case Outcome::MidiSmpteDivision: return "its time is in SMPTE frames, not in beats";
    case Outcome::MidiBadData: return "it holds data that is not valid SMF";
    case Outcome::MidiTempoChanges: return "its tempo changes along the way";
    case Outcome::MidiTempoOutOfRange: return FormatText("its tempo of %.2f BPM is outside 30-999.99 BPM", facts.value);
    case Outcome::MidiNoNotes: return "it has no notes";
    case Outcome::NameControlCharacter:
      // The control character is shown by its code point, since printing it alone would show
      // nothing readable.
      return "the name " + facts.name + " holds a control character (" + CodePoint(facts.character) +
             ") that would start lines of its own";
    case Outcome::NameWithoutShiftJisCode: return "the sound's name has a character Shift_JIS cannot write";
    case Outcome::FileNameNotKeptInShiftJis:
      return "in the file name " + facts.name + ", " + Utf8Of(facts.character) + " (" + CodePoint(facts.character) +
             ") is read as another character in Shift_JIS, so its notes would play nothing" +
             (facts.standIn.empty() ? std::string() : "; rename it to " + facts.standIn);
    case Outcome::NumbersPastZz: return "#BASE 62: its WAV numbers pass ZZ";
    case Outcome::NumbersPastBase62: return "its WAV numbers pass zz (3843), the highest that base 62 spells";
    case Outcome::StaleSlicesRemain:
      return FormatText("%d files of an earlier export remain (not deleted), the first ", facts.count) +
             facts.name;
    case Outcome::StemBpmsDiffer:
      return "the stems' BPMs differ (" + facts.name + FormatText(" is at %.2f BPM): ", facts.value) +
             FormatText("the chart takes the first stem's, %d.%02d BPM", facts.number / 100, facts.number % 100);
  }
  return "";
}
