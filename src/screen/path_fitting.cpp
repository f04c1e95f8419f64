#include "screen/path_fitting.h"

#include <vector>

#include "screen/dialog_box.h"

namespace {

constexpr const char* Ellipsis = "…";
constexpr const char* FullWidthColon = "：";

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct PathSpan {
  std::size_t begin = std::string::npos;  // the first separator (or drive letter)
  std::size_t end = 0;                    // one past the path's last character
};

PathSpan FindPath(const std::string& line) {
  PathSpan span;
  const std::size_t separator = line.find_first_of("/\\");
  if (separator == std::string::npos) return span;
  span.begin = separator;
  if (separator >= 2 && line[separator - 1] == ':' && IsAsciiLetter(line[separator - 2])) span.begin = separator - 2;
  const std::size_t colon = line.find(FullWidthColon, separator);
  span.end = colon == std::string::npos ? line.size() : colon;
  return span;
}

// Where each folder of the path starts (just after its separator), up to the
// last separator, which begins the file name.
std::vector<std::size_t> FolderStarts(const std::string& line, const PathSpan& span) {
  std::vector<std::size_t> separators;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    if (IsSeparator(line[i])) separators.push_back(i);
  }
  std::vector<std::size_t> starts;
  // Between two separators lies one folder; an empty one ("//") is not worth a "…".
  for (std::size_t k = 0; k + 1 < separators.size(); ++k) {
    if (separators[k + 1] > separators[k] + 1) starts.push_back(separators[k] + 1);
  }
  if (!starts.empty()) starts.push_back(separators.back());  // the end of the last folder
  return starts;
}

// The line with the folders from starts[first] up to starts[last] (exclusive)
// replaced by one "…".
std::string WithoutFolders(const std::string& line, const std::vector<std::size_t>& starts, std::size_t first,
                           std::size_t last) {
  const std::size_t cutBegin = starts[first];
  const std::size_t cutEnd = last + 1 < starts.size() ? starts[last] - 1 : starts.back();
  return line.substr(0, cutBegin) + Ellipsis + line.substr(cutEnd);
}

}  // namespace

std::string FitPathToWidth(GlyphSource* glyphs, const std::string& line, int maxWidth) {
  if (!glyphs || !glyphs->Available()) return line;
  const PathSpan span = FindPath(line);
  if (span.begin == std::string::npos) return line;
  const std::vector<std::size_t> starts = FolderStarts(line, span);
  if (starts.empty() || MeasureText(glyphs, line) <= maxWidth) return line;
  const std::size_t folders = starts.size() - 1;
  // Keep the first folder as long as possible: it says which disk or home it is.
  std::string fitted;
  for (std::size_t dropped = 1; dropped <= folders; ++dropped) {
    const std::size_t first = dropped < folders ? 1 : 0;
    const std::size_t last = first + (dropped < folders ? dropped : folders);
    fitted = WithoutFolders(line, starts, first, last);
    if (MeasureText(glyphs, fitted) <= maxWidth) return fitted;
  }
  return fitted;
}
