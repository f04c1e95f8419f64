/*
 * Checks, against real Windows mutexes and mailslots, that one start of the program claims a name
 * and later starts pass it their sound paths. Claim tells who is first, HandOver packs a list of
 * paths into one message, and TakeHandedOverPaths gives the first instance the paths of one
 * message for each call. Sending works only while a claimed SingleInstance is alive to read.
 * HandOverPaths and IsHandOverPath are tried on plain byte strings, with no claim.
 */
#include "platform/win32/single_instance.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

std::string UniqueClass(const char* what) {
  // A name of this run only, so that no other process can hold it.
  return std::string("morvelanii_test_") + what + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(Win32SingleInstance, TheProgramsMutexIsNamedAfterItsWindowClass) {
  EXPECT_EQ(SingleInstance::MutexName("morvelanii_pro"), "Local\\morvelanii_pro");
}

TEST(Win32SingleInstance, SecondClaimSeesTheFirstUntilItEnds) {
  const std::string name = UniqueClass("claim");
  {
    // Windows keeps a named mutex as long as one handle to it is open, so the block has to end
    // both first and second before the name can be claimed as new again.
    SingleInstance first;
    ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
    SingleInstance second;
    EXPECT_EQ(second.Claim(name), SingleInstance::Outcome::AlreadyRunning);
    SingleInstance other;
    EXPECT_EQ(other.Claim(name + "_other"), SingleInstance::Outcome::First) << "another class is another program";
  }
  SingleInstance afterwards;
  EXPECT_EQ(afterwards.Claim(name), SingleInstance::Outcome::First) << "the mutex goes with its holder";
}

TEST(Win32SingleInstance, ASecondStartHandsItsPathToTheFirst) {
  const std::string name = UniqueClass("hand_over");
  const std::string path = "C:\\\xE9\x9F\xB3\\\xE3\x83\x89\xE3\x83\xA9\xE3\x83\xA0.wav";  // any UTF-8 path
  EXPECT_FALSE(SingleInstance::HandOver(name, {path})) << "nobody reads yet";
  SingleInstance first;
  ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
  // With no message waiting, the call returns an empty list instead of blocking; later checks use
  // this to show that the mailslot has been emptied.
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});
  ASSERT_TRUE(SingleInstance::HandOver(name, {path}));
  ASSERT_TRUE(SingleInstance::HandOver(name, {"second.wav"}));
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{path});
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"second.wav"});
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});

  // Several sounds of one start come in one message, in their order.
  const Paths stems = {"C:\\stems\\drums.wav", path, "bass.ogg"};
  ASSERT_TRUE(SingleInstance::HandOver(name, stems));
  ASSERT_TRUE(SingleInstance::HandOver(name, {"after.wav"}));
  EXPECT_EQ(first.TakeHandedOverPaths(), stems);
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"after.wav"});
  EXPECT_FALSE(SingleInstance::HandOver(name, {})) << "no path, nothing to hand over";
  EXPECT_FALSE(SingleInstance::HandOver(name, {"a.wav", ""})) << "an empty one among them";
  // Each path alone is within the limit, but joined they are not: were MaxPathBytes 100, two paths
  // of 51 and the NUL between them would make 103.
  EXPECT_FALSE(SingleInstance::HandOver(name, {std::string(SingleInstance::MaxPathBytes / 2 + 1, 'a'),
                                               std::string(SingleInstance::MaxPathBytes / 2 + 1, 'b')}))
      << "longer together than a message";
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{}) << "none of them was sent";
}

TEST(Win32SingleInstance, AMessageIsItsPathsWithANulBetweenTwo) {
  // Literals with a NUL inside need their length spelled out, since std::string would otherwise
  // stop at the first NUL: 8 bytes, the NUL and 8 more make 17.
  const struct {
    const char* what;
    std::string message;
    // An empty list here means the whole message is refused: a good first path is not kept when
    // the second is bad.
    Paths paths;
  } cases[] = {
      {"one path", "C:\\a.wav", {"C:\\a.wav"}},
      {"two paths", std::string("C:\\a.wav\0C:\\b.wav", 17), {"C:\\a.wav", "C:\\b.wav"}},
      {"the longest message", std::string(SingleInstance::MaxPathBytes - 2, 'a') + std::string("\0b", 2),
       {std::string(SingleInstance::MaxPathBytes - 2, 'a'), "b"}},
      {"empty", "", {}},
      {"one byte too long", std::string(SingleInstance::MaxPathBytes - 1, 'a') + std::string("\0b", 2), {}},
      {"two NULs together", std::string("C:\\a.wav\0\0C:\\b.wav", 18), {}},
      {"a NUL at the end", std::string("C:\\a.wav\0", 9), {}},
      {"a NUL at the start", std::string("\0C:\\a.wav", 9), {}},
      {"a line break in the second", std::string("C:\\a.wav\0C:\\b\n.wav", 18), {}},
      {"code page 932 in the second", std::string("C:\\a.wav\0C:\\\x83\x68.wav", 18), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleInstance::HandOverPaths(c.message), c.paths) << c.what;
}

TEST(Win32SingleInstance, OnlyWellFormedPathsOfBoundedLengthAreHandedOver) {
  // The limit itself is accepted, one byte more is not. The bad sequences break different UTF-8
  // rules: 0xC0 0xAF would be a slash in two bytes where one is enough, 0xED 0xA0 0x80 would be
  // U+D800, half of a surrogate pair, and 0x83 is a continuation byte with no lead byte before it.
  const struct {
    const char* what;
    std::string bytes;
    // The expected answer. This judges a single path, so the NUL that separates two paths in a
    // message is refused here.
    bool path;
  } cases[] = {
      {"ASCII", "C:\\loops\\kick.wav", true},
      {"Japanese in UTF-8", "C:\\\xE9\x9F\xB3\\\xE3\x83\x89.wav", true},
      {"a character past the BMP", "C:\\\xF0\x9F\x8E\xB5.wav", true},
      {"the longest path", std::string(SingleInstance::MaxPathBytes, 'a'), true},
      {"empty", "", false},
      {"one byte too long", std::string(SingleInstance::MaxPathBytes + 1, 'a'), false},
      {"a NUL inside", std::string("C:\\a.wav\0C:\\b.wav", 17), false},
      {"a line break", "C:\\a.wav\nC:\\b.wav", false},
      {"a stray continuation byte", "C:\\\x80.wav", false},
      {"a truncated sequence at the end", "C:\\a\xE3\x83", false},
      {"an overlong slash", "C:\xC0\xAF.wav", false},
      {"a surrogate", "C:\\\xED\xA0\x80.wav", false},
      {"code page 932, not UTF-8", "C:\\\x83\x68\x83\x89.wav", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleInstance::IsHandOverPath(c.bytes), c.path) << c.what;
}

TEST(Win32SingleInstance, MessagesThatAreNoPathAreDroppedAndThePathsAfterThemTaken) {
  const std::string name = UniqueClass("malformed");
  SingleInstance first;
  ASSERT_EQ(first.Claim(name), SingleInstance::Outcome::First);
  // Anyone of this user may write any bytes to the mailslot, not only a second start.
  const auto write = [&](const std::string& bytes) {
    // Opens the mailslot directly, so the bytes skip the checks HandOver makes before sending.
    HANDLE slot = CreateFileA(SingleInstance::MailslotName(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(slot, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(slot, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(slot);
  };
  // (A message longer than the mailslot takes is refused by Windows, cut up by Wine.)
  for (const std::string& bytes : {std::string(), std::string("C:\\a.wav\0", 9), std::string("C:\\\xFF.wav")})
    write(bytes);
  write("C:\\kept.wav");
  write(std::string("C:\\a.wav\0\x80", 10));
  write("\x80");
  write("C:\\also kept.wav");
  // One call reads past the three bad messages at the front to the first good one, and the next
  // call past the two in between. An empty list thus means that nothing usable is left, not that a
  // bad message was met.
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"C:\\kept.wav"});
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{"C:\\also kept.wav"});
  EXPECT_EQ(first.TakeHandedOverPaths(), Paths{});

  EXPECT_FALSE(SingleInstance::HandOver(name, {"C:\\\xC0\xAF.wav"})) << "a second start sends no such path either";
}

}  // namespace
