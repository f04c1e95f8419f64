#pragma once
#include <optional>
#include <string>

#include "sound/sound_clip.h"

enum class SoundLoadError {
  None,
  CannotOpen,
  UnknownFormat,
  OggRefused,
  MissingFormatChunk,
  MissingDataChunk,
  BadFormat,            // 0 channels, 0 bits or rate 0
  UnsupportedEncoding,
};

struct SoundLoadResult {
  std::optional<SoundClip> clip;  // in value form; empty on error
  SoundLoadError error = SoundLoadError::None;
};

// Reads a WAV or Ogg Vorbis file into a record in value form.
SoundLoadResult LoadSound(const std::string& path);
