#include "sound/sound_loader.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include "base/byte_file.h"
#include "sound/ogg_reader.h"
#include "sound/wav_reader.h"

namespace {

// The old rule by name alone: a next-to-last character 'g' means Ogg Vorbis.
bool NameSaysOgg(const std::string& path) { return path.size() >= 2 && path[path.size() - 2] == 'g'; }

bool IsOgg(std::span<const std::uint8_t> head, const std::string& path) {
  if (LooksLikeOgg(head)) return true;
  if (LooksLikeWav(head)) return false;
  return NameSaysOgg(path);
}

SoundLoadResult Decode(FileHandle file, const std::string& path, const LoadSplit& split) {
  std::uint8_t headBytes[12];
  const std::size_t headSize = std::fread(headBytes, 1, sizeof headBytes, file.get());
  const std::span<const std::uint8_t> head(headBytes, headSize);
  if (std::ferror(file.get()) != 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
    return {std::nullopt, SoundLoadError::CannotOpen, {}, {}};
  if (IsOgg(head, path)) return ReadOgg(file.release(), split);
  if (!LooksLikeWav(head)) return {std::nullopt, SoundLoadError::UnknownFormat, {}, {}};
  FileByteReader reader(file.get());
  return ReadWav(reader, split);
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
    if (result.clip) result.clip->path = opened.path;
    return result;
  } catch (const std::bad_alloc&) {
    // The decoders own what they hold; it is given back on the way out.
    return {std::nullopt, SoundLoadError::OutOfMemory, {}, {}};
  }
}

SoundLoadResult LoadSound(const std::string& path, const LoadSplit& split) { return LoadSound(OpenSound(path), split); }
