#pragma once

// A GUI program has no console of its own: when it was started from one
// (cmd, PowerShell), stdout and stderr that lead nowhere are pointed at that
// console, so --export, --help and errors are seen there. Streams the parent
// redirected (to a file or a pipe) stay as they are. Text goes out as UTF-8.
void UseParentConsole();
