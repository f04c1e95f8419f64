#pragma once
#include <cstdint>

// The editing area: a page of 32 measures as 16 columns of two measures,
// time running upwards one row per tick from row 472.
namespace area {
inline constexpr int ColumnTicks = 384;
inline constexpr int ColumnWidth = 32;
inline constexpr int Left = 120;
inline constexpr int Bottom = 472;  // row of each column's first tick
inline constexpr int Top = 88;
inline constexpr int Width = 512;

inline constexpr std::uint32_t WaveColour = 0xFF402040u;

inline int ColumnX(std::int64_t pageTick) { return static_cast<int>(Left + ColumnWidth * (pageTick / ColumnTicks)); }
inline int TickRow(std::int64_t pageTick) { return static_cast<int>(Bottom - pageTick % ColumnTicks); }
}  // namespace area
