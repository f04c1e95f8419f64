#pragma once
#include <optional>
#include <string>
#include <vector>

// "<first stem's path without its last four characters>.mvp": the stems of
// one chart kept beside their save files.
std::string ProjectFileName(const std::string& firstStemPath);

// True for a name ending in ".mvp" (in any case).
bool IsProjectFileName(const std::string& path);

// UTF-8 text, one stem a line (LF), each named from the project file's folder.
std::string ProjectFileText(const std::vector<std::string>& stemPaths, const std::string& projectPath);

// The stems a project file's text names, as paths (a line relative to the
// file's folder is joined to it); empty lines and a CR before the LF are
// passed over. Nothing when a line is not UTF-8 or holds a control character.
std::optional<std::vector<std::string>> ParseProjectFile(const std::string& text, const std::string& projectPath);
