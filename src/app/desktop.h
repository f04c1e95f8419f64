#pragma once
#include <string>

// The editor in its window; returns the process exit code.
int RunDesktop(const std::string& soundPath);
