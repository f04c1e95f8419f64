#pragma once
#include <algorithm>
#include <cstddef>
#include <thread>

// Whether a load may hand parts of its work to other threads, and in what
// sizes. The defaults suit songs; tests shrink the sizes so that small sounds
// cross every hand-over.
struct LoadSplit {
  // One core gains nothing from other threads.
  bool allowed = std::thread::hardware_concurrency() != 1;
  // Records of fewer entries load on the calling thread alone.
  std::size_t fromEntries = std::size_t{1} << 20;
  // Entries a thread makes exist at a time, with zeros, ahead of the
  // samples written into them.
  std::size_t stepEntries = std::size_t{1} << 19;
  // Parts an Ogg Vorbis stream is decoded in at once, each on its own thread.
  int parts = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4);
};
