/*
 * Decides whether the started video driver would leave the editor unseen, and words the message
 * for that. A driver is refused only when it is in the invisible list and the user's own list does
 * not name it.
 */
#include "program/window_check.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// Drivers that show no window: for tests and servers, never a user's desktop.
constexpr std::string_view kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};

// The lengths must match too, so "dummy2" is not "dummy". The casts are needed because tolower is
// undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// For "x11,dummy" the first pass compares "x11" and drops four characters, and the second compares
// the rest.
bool Names(std::string_view list, std::string_view driver) {
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (SameName(list.substr(0, comma), driver)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool IsInvisible(std::string_view driver) {
  return std::any_of(std::begin(kInvisibleDrivers), std::end(kInvisibleDrivers),
                     [&](std::string_view invisible) { return SameName(invisible, driver); });
}

}  // namespace

std::optional<std::string> InvisibleDriverReason(const std::string& driver, const std::string& requested) {
  if (!IsInvisible(driver) || Names(requested, driver)) return std::nullopt;
  return "no display was found (only the \"" + driver + "\" video driver started, which shows nothing)";
}

std::string NoWindowMessage(const std::string& reason) {
  return "morvelanii: cannot open a window: " + reason + "; run it in a desktop session, or use --export\n";
}
