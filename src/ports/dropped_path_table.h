#pragma once
#include <array>
#include <string>

// Paths of files dropped on the window (or given on the command line), in drop
// order. The frame loop takes slot 0 only; an empty string is an empty slot.
struct DroppedPathTable {
  static constexpr int SlotCount = 256;
  std::array<std::string, SlotCount> slots;

  void Clear() { slots.fill(std::string()); }
};
