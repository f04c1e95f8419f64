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
  UnknownFormat,        // none of WAV, Ogg, FLAC, AIFF or MP3
  OggRefused,           // the Ogg decoder does not accept the stream
  FlacRefused,          // the FLAC decoder refuses the stream or finds a damaged frame
  Mp3Refused,           // the MP3 decoder finds no audio in it
  MissingAiffChunk,     // no usable "COMM" or "SSND" chunk
  MissingFormatChunk,   // no usable "fmt " chunk
  MissingDataChunk,
  BadFormat,            // 0 channels, 0 bits or rate 0
  RateTooHigh,          // a rate past 2^31 - 1, which no record holds
  UnsupportedEncoding,  // not 8/16/24/32-bit integer or 32/64-bit float PCM
  TooLarge,             // more data than a record can count
  OutOfMemory,          // the record could not be allocated
};

// The links of a chained Ogg Vorbis file that were not read: from the first
// whose rate or channel count differs from the first link's on.
struct LinksLeftOut {
  int firstLink = 0;          // 1-based; 0 when nothing was left out
  std::int32_t sampleRate = 0;  // of that link
  std::int32_t channels = 0;
  std::int64_t frames = -1;   // in all the links left out; -1 when the file does not say
};

struct SoundLoadResult {
  std::optional<SoundClip> clip;  // in value form; empty on error
  SoundLoadError error = SoundLoadError::None;
  FileResult file;  // why the file did not open, for CannotOpen and NotRegularFile
  LinksLeftOut leftOut;  // a loaded chained file that was read only in part
  std::uint32_t refusedRate = 0;  // the header's rate, for RateTooHigh
};

// A sound's file opened and nothing decoded yet: a command can look at other
// files before it pays for the decoding.
struct OpenedSound {
  std::string path;
  FileHandle file;          // null when it did not open
  SoundLoadResult refusal;  // CannotOpen or NotRegularFile, with the system's reason, when it did not
};
OpenedSound OpenSound(const std::string& path);

// Decodes an opened sound (gives its refusal when it did not open). A record
// that cannot be allocated is refused as OutOfMemory.
SoundLoadResult LoadSound(OpenedSound opened, const LoadSplit& split = {});

// Reads a WAV, Ogg Vorbis, FLAC, AIFF or MP3 file into a record in value
// form. The decoder is chosen by the file's first bytes ("RIFF….WAVE",
// "OggS", "fLaC", "FORM….AIFF" / "AIFC", an ID3 tag or an MPEG frame
// header), and by the name only when they are none of these: a name ending
// in ".mp3" is tried as MP3, a next-to-last character 'g' (".ogg") as Ogg.
// A long sound may load on several threads; the record is the same either way.
SoundLoadResult LoadSound(const std::string& path, const LoadSplit& split = {});
