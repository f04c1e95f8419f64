#pragma once
#include <optional>
#include <string>

// The editor's exit code when no window can be opened.
inline constexpr int ExitNoWindow = 2;

// Why the editor must not run on the video driver that started, or nothing
// when it may. Without a display the windowing library falls back on a
// driver that draws nowhere, and the editor would run unseen until killed;
// such a driver is taken only when `requested` (the user's comma-separated
// list of driver names, empty when none was set) names it.
std::optional<std::string> InvisibleDriverReason(const std::string& driver, const std::string& requested);

// The line for stderr when no window can be opened, for `reason`.
std::string NoWindowMessage(const std::string& reason);
