#pragma once

// Starts this program once more with glibc's malloc asked to use transparent
// huge pages, when that was not asked for already. Returns only when the
// program carries on as it is (already asked, or the restart failed).
void RestartWithHugePageMalloc(char** argv);
