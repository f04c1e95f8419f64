/*
 * Looks for a usable font while the object is being built: the file shipped beside the program
 * first, then the system faces in table order. Each candidate is read whole and its bytes are
 * passed to OpenBytes, and the first that opens ends the search. When none does, the constructor
 * still finishes normally, with no face opened.
 */
#include "platform/win32/windows_glyph_source.h"

#include <windows.h>


#include "base/byte_file.h"
#include "platform/win32/wide_text.h"

namespace {

// Japanese system faces run to some tens of MiB; past this a file is no face.
constexpr std::size_t FontFileCap = std::size_t{128} << 20;

std::string Join(const std::string& folder, const std::string& file) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + file;
  return folder + "\\" + file;
}

}  // namespace

const std::vector<WindowsGlyphSource::SystemFace>& WindowsGlyphSource::SystemFaces() {
  static const std::vector<SystemFace> faces = {
      {"msgothic.ttc", 2, "MS PGothic"},  // 0 MS Gothic, 1 MS UI Gothic, 2 MS PGothic
      {"meiryo.ttc", 0, "Meiryo"},
      {"YuGothM.ttc", 0, "Yu Gothic Medium"},
      {"YuGothR.ttc", 0, "Yu Gothic Regular"},
  };
  return faces;
}

WindowsGlyphSource::WindowsGlyphSource() : WindowsGlyphSource(ProgramFolder(), FontsFolder()) {}

WindowsGlyphSource::WindowsGlyphSource(const std::string& programFolder, const std::string& fontsFolder) {
  // Read through the program's own file calls, so a folder of any name opens.
  if (!programFolder.empty()) {
    const std::string shipped = Join(programFolder, ShippedFile);
    if (BytesRead read = ReadWholeFile(shipped, FontFileCap); read.result.Ok() && OpenBytes(std::move(read.bytes), ShippedFamily, shipped))
      return;
  }
  if (fontsFolder.empty()) return;
  for (const SystemFace& face : SystemFaces()) {
    const std::string file = Join(fontsFolder, face.file);
    if (BytesRead read = ReadWholeFile(file, FontFileCap); read.result.Ok() && OpenBytes(std::move(read.bytes), face.family, file, face.index))
      return;
  }
}

std::string WindowsGlyphSource::ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    // A path that does not fit returns the buffer size itself, so only a smaller length is
    // complete: 300 units in a buffer of 260 return 260, and the loop retries with 520.
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short: a longer path
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  // The separator is dropped, so "C:\x.exe" gives "C:", and Join puts the backslash back.
  return slash == std::wstring::npos ? "" : Utf8FromWide(path.substr(0, slash));
}

std::string WindowsGlyphSource::FontsFolder() {
  wchar_t windows[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  // For a buffer that is too small the call returns the size it needs, so a length of MAX_PATH or
  // more means the buffer holds no path.
  if (length == 0 || length >= MAX_PATH) return "";
  return Utf8FromWide(std::wstring(windows, length) + L"\\Fonts");
}
