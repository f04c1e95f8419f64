#include "editor/sound_replacement.h"

#include <memory>
#include <utility>

#include "editor/recovery.h"
#include "editor/save_file.h"
#include "sound/sound_loader.h"

namespace {

const char* Reason(SoundLoadError error) {
  switch (error) {
    case SoundLoadError::CannotOpen: return "ファイルを開けませんでした。";
    case SoundLoadError::UnknownFormat: return "WAVでもOgg Vorbisでもないようです。";
    case SoundLoadError::OggRefused: return "Ogg Vorbisとして読めませんでした。";
    case SoundLoadError::MissingFormatChunk: return "fmt チャンクが見つかりません。";
    case SoundLoadError::MissingDataChunk: return "data チャンクが見つかりません。";
    case SoundLoadError::BadFormat: return "チャンネル数・ビット数・サンプリングレートが不正です。";
    case SoundLoadError::UnsupportedEncoding: return "対応していない形式です。";
    case SoundLoadError::TooLarge: return "ファイルが大きすぎます。";
    case SoundLoadError::None: break;
  }
  return "";
}

}  // namespace

std::string SoundLoadFailureText(const std::string& path, SoundLoadError error) {
  return "サウンドを読み込めませんでした。\n" + path + "\n" + Reason(error);
}

void ReplaceSound(SliceEditor& editor, EditorServices& services, const std::string& path) {
  editor.sound.reset();
  SoundLoadResult result = LoadSound(path);
  if (result.clip) {
    editor.sound = std::make_shared<const SoundClip>(std::move(*result.clip));
  } else {
    // As at start: no sound, so nothing is long enough to hold a cursor.
    editor.lengthTicks = 0;
    services.Tell(SoundLoadFailureText(path, result.error));
  }
  services.soundOutput.StopPreview();
  ProbeSaveFile(editor);
  OfferRecoveryCopy(editor, services);
}
