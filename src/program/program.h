#pragma once
// The core as the shells see it: the command line, the modes that need no
// window, whether a window can be had, and the editor's frame loop over the
// platform's ports.
#include <cstdio>
#include <optional>

#include "program/command_line.h"
#include "program/export_command.h"
#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "program/window_check.h"

// Runs the modes that need no window (help, version, an invalid line, the export, the
// demo loop's file) and gives their exit code; nothing for the editor.
// `locks` keeps an export from writing into a folder another export writes into.
std::optional<int> RunCommandMode(const CommandLine& line, std::FILE* out, std::FILE* err,
                                  FolderLocks* locks = nullptr);
