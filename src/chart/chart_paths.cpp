/*
 * Names a file as seen from a chart's folder: the bare name when both share a folder, otherwise a
 * relative path with forward slashes.
 */
#include "chart/chart_paths.h"

#include <filesystem>
#include <system_error>

#include "base/file_system.h"

std::string LastPathPart(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NameFromChart(const std::string& filePath, const std::string& chartPath) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::absolute(PathFromUtf8(filePath), error);
  const std::filesystem::path chart = std::filesystem::absolute(PathFromUtf8(chartPath), error);
  if (error || file.parent_path().lexically_normal() == chart.parent_path().lexically_normal())
    return LastPathPart(filePath);
  // /a/s/k.wav seen from /a/c/x.bms becomes ../s/k.wav.
  const std::filesystem::path way = file.lexically_normal().lexically_relative(chart.parent_path().lexically_normal());
  // No relative path exists between different roots, such as two Windows drives.
  if (way.empty()) return LastPathPart(filePath);
  const std::u8string text = way.generic_u8string();
  return std::string(text.begin(), text.end());
}
