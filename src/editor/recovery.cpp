/*
 * Keeps an unsaved layout and its session settings in one file per sound, and offers them when
 * that sound is opened again. The file holds the save file bytes, the sound's path as key, and a
 * marked block of settings. PrepareRecoveryOffer records the layout to compare with,
 * OfferRecoveryCopy then reads, offers and removes a copy, and KeepRecoveryCopy writes a new one
 * if the layout has changed since. The file name is a hash of the key, so the path stored inside
 * decides whether a copy really belongs to the sound.
 */
#include "editor/recovery.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "base/byte_file.h"
#include "base/file_system.h"
#include "base/format_text.h"
#include "base/terminal_text.h"
#include "editor/save_file.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits: stable across runs and platforms.
std::uint64_t PathHash(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The hash gives a fixed name of 16 hex digits whatever the path's length or characters.
std::string FileNameOfKey(const std::string& folder, const std::string& key) {
  return Utf8FromPath(PathFromUtf8(folder) / FormatText("%016llx.mvl", static_cast<unsigned long long>(PathHash(key))));
}

// Only the editor writes copies, so values outside what its keys reach mean
// a damaged file; they are brought back as the keys would.
SliceLayout WithinKeyRanges(SliceLayout layout) {
  // The whole BPM has a lower limit alone. A tail of 5000 comes back as 1000, a shift of -60 as
  // -48.
  layout.bpmWhole = std::max(layout.bpmWhole, 30);
  layout.bpmHundredths = std::clamp(layout.bpmHundredths, 0, 99);
  layout.tailMs = std::clamp(layout.tailMs, 0, 1000);
  layout.shift = std::clamp(layout.shift, -48, 48);
  return layout;
}

constexpr std::size_t RecoveryPathCap = 64 * 1024;
// The path ends at a NUL (no path holds one); the session follows it.
constexpr char SessionMark[] = {'\0', 'M', 'V', 'S', '1'};
// Four bytes each after the five-byte mark, so a session block is 5 + 32 = 37 bytes.
constexpr std::size_t SessionFields = 8;
constexpr std::array<std::int32_t, 8> GridRing = {192, 64, 48, 32, 24, 16, 12, 8};

// Three outcomes: a layout to offer, a reason to remove the file, or neither, in which case the
// file is left alone.
struct CopyRead {
  std::optional<SliceLayout> layout;  // a usable copy of this key
  std::optional<SessionSettings> session;  // the session it was left with (copies of older versions have none)
  std::string unusable;               // why the file in its place is of no use; empty when there is none
};

// Lowest byte first on any machine: 192 is written as the bytes 192, 0, 0, 0. Int32At reads the
// same order back.
void PutInt32(std::vector<std::uint8_t>& bytes, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(u >> shift));
}

// The caller must make sure that four bytes exist from `at` on.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t u = 0;
  for (int k = 3; k >= 0; --k) u = u << 8 | bytes[at + static_cast<std::size_t>(k)];
  return static_cast<std::int32_t>(u);
}

// 0 or a multiple of 6 from -72 to -24: -30 passes, -18 and -25 do not.
bool SilenceDbInRange(std::int32_t db) { return db == 0 || (db <= -24 && db >= -72 && db % 6 == 0); }
bool IsFlag(std::int32_t value) { return value == 0 || value == 1; }

CopyRead ReadCopy(const std::string& file, const std::string& key) {
  std::error_code error;
  // The link itself is looked at, not its target, so a dangling link counts as present and fails
  // at the read below with a reason.
  if (!fs::exists(fs::symlink_status(PathFromUtf8(file), error))) return {};
  // A path of any length fits; a file far past that is no copy.
  const BytesRead read = ReadWholeFile(file, SaveFileReadCap + RecoveryPathCap);
  if (!read.result.Ok()) return {std::nullopt, std::nullopt, "it cannot be read: " + read.result.Reason()};
  // This also guards pathBegin, which would otherwise lie past the end of the bytes.
  if (read.bytes.size() < SaveFileSize)
    return {std::nullopt, std::nullopt, FormatText("%zu bytes, too short for a layout", read.bytes.size())};
  const auto pathBegin = read.bytes.begin() + static_cast<std::ptrdiff_t>(SaveFileSize);
  // Without a zero byte the path runs to the end of the file and the trailer is empty: the layout
  // is still usable, the session is absent.
  const auto pathEnd = std::find(pathBegin, read.bytes.end(), std::uint8_t{0});
  const std::string stored(pathBegin, pathEnd);
  if (stored != key) {
    // Another sound whose key has the same file name keeps its copy.
    if (!stored.empty() && PathHash(stored) == PathHash(key)) return {};
    return {std::nullopt, std::nullopt, FormatText("%zu bytes, not a copy of this sound", read.bytes.size())};
  }
  // Starts at the zero byte itself, which is both the path's end and the first byte of
  // SessionMark.
  const std::vector<std::uint8_t> trailer(pathEnd, read.bytes.end());
  return {WithinKeyRanges(*ParseSaveFile(read.bytes)), ParseSessionBytes(trailer), {}};
}

void ApplySession(SliceEditor& editor, const SessionSettings& session) {
  editor.startNumber = session.startNumber;
  editor.grid = session.grid;
  editor.silenceDb = session.silenceDb;
  editor.ffNumbering = session.ffNumbering;
  editor.columnWaveform = session.columnWaveform;
  editor.metronome = session.metronome;
  editor.output.format = session.outputFormat;
  editor.proposals.sensitivity = session.sensitivity;
}

}  // namespace

// The values are given by position, so their order must follow the members of SessionSettings.
SessionSettings SessionOf(const SliceEditor& editor) {
  return {editor.startNumber,    editor.grid,     editor.silenceDb,           editor.ffNumbering,
          editor.columnWaveform, editor.metronome, editor.output.format, editor.proposals.sensitivity};
}

std::vector<std::uint8_t> SessionBytes(const SessionSettings& session) {
  std::vector<std::uint8_t> bytes(std::begin(SessionMark), std::end(SessionMark));
  // The order is the file format: ParseSessionBytes reads the same fields back as v[0] to v[7], so
  // a change here needs the same change there.
  for (std::int32_t value : {session.startNumber, session.grid, session.silenceDb, std::int32_t{session.ffNumbering},
                             std::int32_t{session.columnWaveform}, std::int32_t{session.metronome},
                             static_cast<std::int32_t>(session.outputFormat), session.sensitivity})
    PutInt32(bytes, value);
  return bytes;
}

// The settings are taken together or not at all: a wrong length, a wrong mark or a single value
// out of range gives no session, and the layout is then restored without one.
std::optional<SessionSettings> ParseSessionBytes(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != sizeof SessionMark + 4 * SessionFields ||
      !std::equal(std::begin(SessionMark), std::end(SessionMark), bytes.begin()))
    return std::nullopt;
  std::array<std::int32_t, SessionFields> v{};
  for (std::size_t k = 0; k < SessionFields; ++k) v[k] = Int32At(bytes, sizeof SessionMark + 4 * k);
  // Checked before use because sensitivity indexes an array of seven factors and v[6] is cast to
  // an enum.
  const bool valid = v[0] >= 1 && v[0] <= 1295 && std::find(GridRing.begin(), GridRing.end(), v[1]) != GridRing.end() &&
                     SilenceDbInRange(v[2]) && IsFlag(v[3]) && IsFlag(v[4]) && IsFlag(v[5]) && v[6] >= 0 && v[6] <= 3 &&
                     v[7] >= 0 && v[7] < static_cast<std::int32_t>(Proposals::Sensitivities.size());
  if (!valid) return std::nullopt;
  return SessionSettings{v[0], v[1], v[2], v[3] == 1, v[4] == 1, v[5] == 1, static_cast<OutputFormat>(v[6]), v[7]};
}

// Different spellings of one path, such as with "..", lead to the same key, also when the file no
// longer exists. If the path cannot be resolved, it serves as the key as given.
std::string RecoveryKey(const std::string& soundPath) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(PathFromUtf8(soundPath), error);
  return error || canonical.empty() ? soundPath : Utf8FromPath(canonical);
}

std::string RecoveryFileName(const std::string& folder, const std::string& soundPath) {
  return FileNameOfKey(folder, RecoveryKey(soundPath));
}

// The result's `needed` stays as it was made when there is no folder, no sound path or no change,
// so the caller can tell nothing to do from a failed write.
RecoveryCopyWrite WriteRecoveryCopy(const SliceEditor& editor, const std::string& folder) {
  RecoveryCopyWrite write;
  if (folder.empty() || !editor.sound || editor.sound->path.empty()) return write;
  // The layout alone decides: changed session settings with an unchanged layout write no copy.
  if (editor.keptLayout && editor.layout == *editor.keptLayout) return write;
  write.needed = true;
  const std::string key = RecoveryKey(editor.sound->path);
  write.file = FileNameOfKey(folder, key);
  std::error_code ignored;
  // An error here is not lost, since the write below fails without the folder and its result is
  // returned.
  fs::create_directories(PathFromUtf8(folder), ignored);
  std::vector<std::uint8_t> bytes = SaveFileBytes(editor.layout);
  bytes.insert(bytes.end(), key.begin(), key.end());
  const std::vector<std::uint8_t> session = SessionBytes(SessionOf(editor));
  bytes.insert(bytes.end(), session.begin(), session.end());
  write.result = ReplaceWholeFile(write.file, bytes);
  return write;
}

// A failed write always goes to the warnings; `notice` adds the message to the user.
void KeepRecoveryCopy(const SliceEditor& editor, EditorServices& services, bool notice) {
  const RecoveryCopyWrite write = WriteRecoveryCopy(editor, services.recoveryFolder);
  if (!write.needed || write.result.Ok()) return;
  services.Warn("the unsaved layout of " + editor.sound->path + " was not kept: " + write.file + ": " +
                write.result.Reason());
  if (notice)
    services.Tell("保存していない配置の復元用コピーを書けませんでした。\n" + write.file + "\n理由：" +
                  write.result.Reason());
}

FileResult CheckRecoveryFolder(EditorServices& services) {
  const std::string& folder = services.recoveryFolder;
  if (folder.empty()) return {};
  std::error_code error;
  fs::create_directories(PathFromUtf8(folder), error);
  // A write of a copy's size is the only test a full disk answers truly.
  const std::string probe = Utf8FromPath(PathFromUtf8(folder) / "write-test.tmp");
  // If the folder could not be made, that error is kept as the result and no write is tried.
  FileResult result = error ? FileResult{error} : WriteWholeFile(probe, std::vector<std::uint8_t>(SaveFileSize, 0));
  // Removed after failure as well, since a write that ran out of space may leave part of the file.
  RemoveFileOnly(probe);
  if (result.Ok()) return result;
  services.Warn("cannot write recovery copies in " + folder + ": " + result.Reason());
  services.Tell("復元用のフォルダに書き込めません。\n保存しないまま終了しても配置は残りません。\n" + folder + "\n理由：" +
                result.Reason());
  return result;
}

void PrepareRecoveryOffer(SliceEditor& editor) {
  editor.keptLayout = editor.layout;
  // Without this, the marker 0 set by the frame would look like an unsaved change and a copy would
  // be written for an untouched layout.
  editor.keptLayout->markers[0] = 1;  // as every frame sets it
  editor.recoveryOfferDue = true;
}

void OfferRecoveryCopy(SliceEditor& editor, EditorServices& services) {
  // Cleared before the early return, so the offer is handled once per preparation even without a
  // sound.
  editor.recoveryOfferDue = false;
  if (!editor.sound) return;
  if (!services.recoveryFolder.empty()) {
    const std::string key = RecoveryKey(editor.sound->path);
    const std::string file = FileNameOfKey(services.recoveryFolder, key);
    const CopyRead copy = ReadCopy(file, key);
    if (copy.layout) {
      if (services.Ask("前回、保存しないまま終了した配置があります。\n復元しますか？\n" + TerminalText(editor.sound->path))) {
        editor.layout = *copy.layout;
        if (copy.session) ApplySession(editor, *copy.session);
        // Still compared with what it was opened with: the copy is removed
        // below, so the restored layout is saved nowhere until T.
      }
      // Removed whether the answer was yes or no, so the same copy is not offered twice.
      RemoveFileOnly(file);
    } else if (!copy.unusable.empty()) {
      RemoveFileOnly(file);
      services.Warn("removed the recovery copy " + file + ": " + copy.unusable);
    }
  }
}
