/*
 * Opens a sound file, picks a decoder and returns the decoded record or the reason there is none.
 * A path goes through OpenSound, then LoadSound, which hands the open file to Decode. Decode looks
 * at the first 12 bytes, asks the name only if they match nothing, and calls one reader. The file
 * handle is moved along this path, so an opened sound can be decoded once.
 */
#include "sound/sound_loader.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "base/byte_file.h"
#include "sound/aiff_reader.h"
#include "sound/flac_reader.h"
#include "sound/mp3_reader.h"
#include "sound/ogg_reader.h"
#include "sound/wav_reader.h"

namespace {

enum class Decoder { Wav, Ogg, Flac, Aiff, Mp3, None };

// The old rule by name alone: a next-to-last character 'g' means Ogg Vorbis.
bool NameSaysOgg(const std::string& path) { return path.size() >= 2 && path[path.size() - 2] == 'g'; }

bool NameSaysMp3(const std::string& path) {
  // A shorter path would make size() - 4 wrap around and substr throw.
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".mp3";
}

Decoder ByContent(std::span<const std::uint8_t> head) {
  if (LooksLikeWav(head)) return Decoder::Wav;
  if (LooksLikeOgg(head)) return Decoder::Ogg;
  if (LooksLikeFlac(head)) return Decoder::Flac;
  if (LooksLikeAiff(head)) return Decoder::Aiff;
  // Tried last because an MPEG frame header is a far looser mark than the four-letter ids above.
  if (LooksLikeMp3(head)) return Decoder::Mp3;
  return Decoder::None;
}

Decoder Choose(std::span<const std::uint8_t> head, const std::string& path) {
  const Decoder decoder = ByContent(head);
  if (decoder != Decoder::None) return decoder;
  if (NameSaysMp3(path)) return Decoder::Mp3;
  if (NameSaysOgg(path)) return Decoder::Ogg;
  return Decoder::None;
}

SoundLoadResult Decode(FileHandle file, const std::string& path, const LoadSplit& split) {
  std::uint8_t headBytes[12];
  const std::size_t headSize = std::fread(headBytes, 1, sizeof headBytes, file.get());
  const std::span<const std::uint8_t> head(headBytes, headSize);
  // A short read alone is no error, since a file may hold fewer than 12 bytes. The seek puts the
  // position back to the start for the reader that follows.
  if (std::ferror(file.get()) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return {std::nullopt, SoundLoadError::CannotOpen, {}, {}};
  const Decoder decoder = Choose(head, path);
  // ReadOgg takes over the handle; the other readers borrow it through `reader` while `file` still
  // owns it.
  if (decoder == Decoder::Ogg) return ReadOgg(file.release(), split);
  if (decoder == Decoder::None) return {std::nullopt, SoundLoadError::UnknownFormat, {}, {}};
  FileByteReader reader(file.get());
  switch (decoder) {
    case Decoder::Wav: return ReadWav(reader, split);
    case Decoder::Flac: return ReadFlac(reader);
    case Decoder::Aiff: return ReadAiff(reader);
    case Decoder::Mp3: {
      // Some taggers put an ID3 tag before a FLAC stream too.
      std::uint8_t afterTag[4];
      const std::uint64_t tag = Id3TagSize(head);
      // The 12 bytes in `head` cover the 10-byte ID3v2 header that gives the tag's size. With a
      // FLAC mark right behind the tag, reading starts at that offset.
      if (tag > 0 && reader.ReadAt(tag, afterTag) == sizeof afterTag && LooksLikeFlac(afterTag))
        return ReadFlac(reader, tag);
      return ReadMp3(reader);
    }
    case Decoder::Ogg:
    case Decoder::None: break;
  }
  return {std::nullopt, SoundLoadError::UnknownFormat, {}, {}};
}

}  // namespace

OpenedSound OpenSound(const std::string& path) {
  OpenedFile opened = OpenForReading(path);
  OpenedSound sound{path, std::move(opened.file), {}};
  if (!sound.file) {
    sound.refusal.error =
        opened.result.NotRegularFile() ? SoundLoadError::NotRegularFile : SoundLoadError::CannotOpen;
    sound.refusal.file = opened.result;
  }
  return sound;
}

SoundLoadResult LoadSound(OpenedSound opened, const LoadSplit& split) {
  if (!opened.file) return std::move(opened.refusal);
  try {
    SoundLoadResult result = Decode(std::move(opened.file), opened.path, split);
    // The readers are not given the path, so it is filled in here.
    if (result.clip) result.clip->path = opened.path;
    return result;
  } catch (const std::bad_alloc&) {
    // The decoders own what they hold; it is given back on the way out.
    return {std::nullopt, SoundLoadError::OutOfMemory, {}, {}};
  }
}

SoundLoadResult LoadSound(const std::string& path, const LoadSplit& split) { return LoadSound(OpenSound(path), split); }
