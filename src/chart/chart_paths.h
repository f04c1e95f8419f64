#pragma once
#include <string>

// A file as a chart at `chartPath` names it: its file name when the two
// share a folder, else the way from the chart's folder, with forward slashes.
std::string NameFromChart(const std::string& filePath, const std::string& chartPath);

// The part after the last folder separator.
std::string LastPathPart(const std::string& path);
