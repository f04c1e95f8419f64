#include "editor/sound_replacement.h"

#include <limits>
#include <memory>
#include <utility>

#include "editor/recovery.h"
#include "base/format_text.h"
#include "base/terminal_text.h"
#include "editor/proposal_state.h"
#include "editor/save_file.h"
#include "editor/status_line.h"
#include "sound/sound_loader.h"

namespace {

const char* Reason(SoundLoadError error) {
  switch (error) {
    case SoundLoadError::CannotOpen: return "ファイルを開けませんでした。";
    case SoundLoadError::NotRegularFile: return "通常のファイルではありません。";
    case SoundLoadError::UnknownFormat: return "WAV・Ogg Vorbis・FLAC・AIFF・MP3のどれでもないようです。";
    case SoundLoadError::OggRefused: return "Ogg Vorbisとして読めませんでした。";
    case SoundLoadError::FlacRefused: return "FLACとして読めませんでした。";
    case SoundLoadError::Mp3Refused: return "MP3として読めませんでした。";
    case SoundLoadError::MissingAiffChunk: return "COMM チャンクか SSND チャンクが見つかりません。";
    case SoundLoadError::MissingFormatChunk: return "fmt チャンクが見つかりません。";
    case SoundLoadError::MissingDataChunk: return "data チャンクが見つかりません。";
    case SoundLoadError::BadFormat: return "チャンネル数・ビット数・サンプリングレートが不正です。";
    case SoundLoadError::RateTooHigh: return "サンプリングレートが高すぎます。";
    case SoundLoadError::UnsupportedEncoding: return "対応していない形式です。";
    case SoundLoadError::TooLarge: return "ファイルが大きすぎます。";
    case SoundLoadError::OutOfMemory: return "メモリが足りません。";
    case SoundLoadError::None: break;
  }
  return "";
}

}  // namespace

std::string SoundLoadFailureText(const std::string& path, const SoundLoadResult& result) {
  std::string text = "サウンドを読み込めませんでした。\n" + TerminalText(path) + "\n" + Reason(result.error);
  // The system's word on a file that would not open: a missing file and a locked one differ.
  if (result.error == SoundLoadError::CannotOpen && !result.file.Ok()) text += "\n理由：" + result.file.Reason();
  if (result.error == SoundLoadError::RateTooHigh)
    text += FormatText("（%u Hz、%d Hzまで）", result.refusedRate, std::numeric_limits<std::int32_t>::max());
  return text;
}

std::string LinksLeftOutNotice(const LinksLeftOut& leftOut) {
  std::string what = FormatText("%d Hz・%dチャンネル", leftOut.sampleRate, leftOut.channels);
  // The duration is left out when the frame count is negative or the rate is not positive, which
  // also avoids dividing by zero. 88200 frames at 44100 Hz read as 2.0 seconds.
  if (leftOut.frames >= 0 && leftOut.sampleRate > 0)
    what += FormatText("・%.1f秒", static_cast<double>(leftOut.frames) / leftOut.sampleRate);
  return FormatText("Ogg Vorbisの%d番目からのリンク（", leftOut.firstLink) + what +
         "）は最初のリンクと形式が違うため、読み込みませんでした。";
}

void ReplaceSound(SliceEditor& editor, EditorServices& services, const std::string& path) {
  // Read whole before the editor is touched: a file that is no sound changes nothing.
  SoundLoadResult result = LoadSound(path);
  if (!result.clip) {
    services.Tell(SoundLoadFailureText(path, result));
    return;
  }
  // The same sound again keeps what it was last saved or opened with: its layout is still unsaved.
  const bool sameSound = editor.sound && RecoveryKey(editor.sound->path) == RecoveryKey(result.clip->path);
  if (!sameSound) KeepRecoveryCopy(editor, services, true);
  // Nothing else keeps the old sound alive: its peak summary and onset
  // analysis go with it (their threads end here), so one record is held.
  editor.peaks.reset();
  editor.sound = std::make_shared<const SoundClip>(std::move(*result.clip));
  SettleProposals(editor);
  if (result.leftOut.firstLink > 0) services.Tell(LinksLeftOutNotice(result.leftOut));
  services.soundOutput.StopPreview();
  ProbeSaveFile(editor);
  // The markers on screen are still the last sound's: say that this one has its own.
  if (editor.savedDataExists) ShowStatus(editor, services, OwnSaveFileText());
  if (!sameSound) PrepareRecoveryOffer(editor);
}
