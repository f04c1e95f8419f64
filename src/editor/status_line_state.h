#pragma once
#include <cstdint>
#include <string>

// One line of news that needs no answer (what V copied, where T saved): shown
// at full strength for StatusFullMs, then fading out over StatusFadeMs.
struct StatusLine {
  std::string text;          // empty: nothing shown
  std::uint32_t shownAtMs = 0;
  int strength = 0;          // 255 while fresh, down to 0 as it fades; set every frame

  bool operator==(const StatusLine&) const = default;
};

inline constexpr std::uint32_t StatusFullMs = 3000;
inline constexpr std::uint32_t StatusFadeMs = 1000;
