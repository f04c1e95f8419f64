/*
 * Names the indexes of the down/up table that KeySource fills, so a key is looked up as
 * down[key::Q]. The numbers follow the place of a key on the board, not its letter or digit, so
 * ranges of letters cannot be computed from them.
 */
#pragma once
#include <cstdint>

// Physical keys by their set-1 scan codes (extended keys carry 0x80), whatever
// the keyboard layout. Only the keys the editor reads are named.
namespace key {
inline constexpr int Escape = 0x01;
inline constexpr int Digit1 = 0x02;
inline constexpr int Digit2 = 0x03;
inline constexpr int Digit3 = 0x04;
inline constexpr int Digit4 = 0x05;
inline constexpr int Digit5 = 0x06;
inline constexpr int Digit6 = 0x07;
inline constexpr int Digit7 = 0x08;
inline constexpr int Digit8 = 0x09;
inline constexpr int Digit9 = 0x0A;
// Zero sits right of 9, so its code is 0x0B; "digit plus one" holds for 1 to 9 only.
inline constexpr int Digit0 = 0x0B;
inline constexpr int Q = 0x10;
inline constexpr int W = 0x11;
inline constexpr int E = 0x12;
inline constexpr int R = 0x13;
inline constexpr int T = 0x14;
inline constexpr int Y = 0x15;
inline constexpr int U = 0x16;
inline constexpr int O = 0x18;
inline constexpr int P = 0x19;
inline constexpr int Enter = 0x1C;
inline constexpr int LeftCtrl = 0x1D;
inline constexpr int A = 0x1E;
inline constexpr int S = 0x1F;
inline constexpr int D = 0x20;
inline constexpr int F = 0x21;
inline constexpr int G = 0x22;
inline constexpr int H = 0x23;
inline constexpr int J = 0x24;
inline constexpr int K = 0x25;
inline constexpr int L = 0x26;
inline constexpr int Z = 0x2C;
inline constexpr int X = 0x2D;
inline constexpr int C = 0x2E;
inline constexpr int V = 0x2F;
inline constexpr int B = 0x30;
inline constexpr int N = 0x31;
inline constexpr int M = 0x32;
inline constexpr int Space = 0x39;
// The extended twin of Enter: 0x1C + 0x80 = 0x9C, which keeps the two keys apart in the table.
inline constexpr int NumpadEnter = 0x9C;
inline constexpr int RightCtrl = 0x9D;
inline constexpr int Up = 0xC8;
inline constexpr int PageUp = 0xC9;
inline constexpr int Left = 0xCB;
inline constexpr int Right = 0xCD;
inline constexpr int Down = 0xD0;
inline constexpr int PageDown = 0xD1;
// Table size, not a key: it covers each value of an 8-bit code, 0x00 to 0xFF.
inline constexpr int Count = 256;
}  // namespace key
