#pragma once
#include <array>
#include <cstdint>

// The double-byte codes of Windows' Shift_JIS that an encoder writes: lead
// bytes ShiftJisLeads, trail bytes 0x40..0xFC; each code's Unicode character
// (below U+10000), or 0 where no character is written with that code.
inline constexpr std::size_t ShiftJisLeadCount = 50;
inline constexpr std::size_t ShiftJisTrailCount = 0xFD - 0x40;
inline constexpr std::uint8_t ShiftJisFirstTrail = 0x40;

extern const std::array<std::uint8_t, ShiftJisLeadCount> ShiftJisLeads;
extern const std::array<std::uint16_t, ShiftJisLeadCount * ShiftJisTrailCount> ShiftJisCharacters;
