#include "app/huge_page_restart.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* TunablesName = "GLIBC_TUNABLES";
constexpr const char* HugePageTunable = "glibc.malloc.hugetlb=1";

}  // namespace

// A loaded sound's record is four times its PCM size, and loading it is mostly
// the kernel faulting in and zeroing its pages one 4 KiB page at a time. With
// transparent huge pages in madvise mode, malloc asks for them only when its
// tunable says so, and tunables are read only at start-up: hence a restart,
// guarded by the tunable itself so it happens at most once.
void RestartWithHugePageMalloc(char** argv) {
  const char* tunables = std::getenv(TunablesName);
  if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.hugetlb") != nullptr) return;
  const std::string previous = tunables != nullptr ? tunables : "";
  const std::string wanted = previous.empty() ? HugePageTunable : previous + ":" + HugePageTunable;
  if (setenv(TunablesName, wanted.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // The restart failed: run as we are, with the environment as it was.
  if (tunables != nullptr)
    setenv(TunablesName, previous.c_str(), 1);
  else
    unsetenv(TunablesName);
}
