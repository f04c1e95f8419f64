#pragma once
#include <optional>
#include <string>

#include "base/byte_file.h"
#include "sound/load_split.h"
#include "sound/sound_clip.h"

enum class SoundLoadError {
  None,
  CannotOpen,           // the file does not open or cannot be read
  NotRegularFile,       // a folder, a FIFO, a device: never opened
  UnknownFormat,        // neither a RIFF WAVE nor an Ogg file
  OggRefused,           // the Ogg decoder does not accept the stream
  MissingFormatChunk,   // no usable "fmt " chunk
  MissingDataChunk,
  BadFormat,            // 0 channels, 0 bits or rate 0
  UnsupportedEncoding,  // not 8/16/24/32-bit integer or 32/64-bit float PCM
  TooLarge,             // more data than a record can count
};

struct SoundLoadResult {
  std::optional<SoundClip> clip;  // in value form; empty on error
  SoundLoadError error = SoundLoadError::None;
  FileResult file;  // why the file did not open, for CannotOpen and NotRegularFile
};

// Reads a WAV or Ogg Vorbis file into a record in value form. The decoder is
// chosen by the file's first bytes, and by the name (a next-to-last character
// 'g', as in ".ogg") only when they are neither "RIFF….WAVE" nor "OggS".
// A long sound may load on several threads; the record is the same either way.
SoundLoadResult LoadSound(const std::string& path, const LoadSplit& split = {});
