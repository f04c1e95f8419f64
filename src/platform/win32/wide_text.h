#pragma once
#include <string>

// UTF-8 to and from the UTF-16 of the system's wide calls; malformed input
// gives an empty result.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
