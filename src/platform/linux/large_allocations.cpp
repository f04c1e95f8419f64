// A loaded sound's record is four times its PCM size, and loading it is mostly
// the kernel faulting in and zeroing its pages, 4 KiB at a time. So large
// blocks are put on huge-page boundaries and marked for transparent huge pages
// before anything touches them: each fault then hands out 2 MiB. (glibc's own
// switch for this is read only from the environment at start-up.)
//
// Replacing the global operator new is how C++ lets a program choose its
// allocation; operator delete stays the library's, and free() takes these
// blocks as well. Under AddressSanitizer its own allocator is kept, so that it
// still matches every new with its delete.
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVELAN_KEEP_LIBRARY_NEW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MORVELAN_KEEP_LIBRARY_NEW 1
#endif

#ifndef MORVELAN_KEEP_LIBRARY_NEW
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// From a quarter of a huge page: one fault instead of 128 or more (the record
// of a one-second stereo sound is 705,600 bytes, and its 4 KiB faults were a
// fifth of a short export's time). Below it the rounding up to a whole huge
// page would waste too much; above it at most 1.5 MiB per block is left over.
constexpr std::size_t LargeBlock = HugePage / 4;

void* AllocateLarge(std::size_t size) {
  if (size > SIZE_MAX - HugePage) return nullptr;
  const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
  void* block = std::aligned_alloc(HugePage, rounded);
  // Without huge pages the block is still good, only slower to fill.
  if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

void* Allocate(std::size_t size) {
  if (size >= LargeBlock) return AllocateLarge(size);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
  for (;;) {
    if (void* block = Allocate(size)) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) { return ::operator new(size); }
#endif
