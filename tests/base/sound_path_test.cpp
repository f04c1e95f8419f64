#include "base/sound_path.h"

#include <gtest/gtest.h>

TEST(SoundPathBase, DropsTheLastFourCharactersNeverPartOfOne) {
  struct Case {
    std::string path;
    std::string base;
  } cases[] = {
      {"loop.wav", "loop"},
      {"/home/me/kit/loop.ogg", "/home/me/kit/loop"},
      {"ドラムループ", "ドラ"},                   // no extension: whole characters go
      {"/音/ドラム.wav", "/音/ドラム"},
      {"a\xF0\x9F\x8E\xB5.wav", "a\xF0\x9F\x8E\xB5"},  // a four-byte character stays whole
      {"\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", "\xF0\x9F\x8E\xB5"},
      {"wav", "wav"},                             // fewer than four: kept whole
      {"ループ", "ループ"},
      {".wav", ".wav"},                           // four characters or fewer: the whole name
      {"a.wav", "a"},
      // The base never reaches into the folder.
      {"sub/ab", "sub/ab"},
      {"/home/me/kit/abcd", "/home/me/kit/abcd"},
      {"/home/me/kit/abcde", "/home/me/kit/a"},
      {"sub/ドラム", "sub/ドラム"},
      {"sub/\t\n", "sub/\t\n"},
      {"sub/\x01\x02\x03\x04\x05", "sub/\x01"},
      {"sub/", "sub/"},
      {"/", "/"},
      {"", ""},
      // Bytes that are not UTF-8 count one each.
      {"ab\xFF\xFE" "cd", "ab"},
      {"name\xE3\x83", "na"},                     // a character cut short: two stray bytes
      {"x\xC0\xAF" "wa", "x"},                     // an overlong form: two stray bytes
      {"k\xED\xA0\x80", "k\xED\xA0\x80"},       // a surrogate: three stray bytes, four characters with k
      {"kk\xED\xA0\x80", "k"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundPathBase(c.path), c.base) << testing::PrintToString(c.path);
}

#ifdef _WIN32
// Windows ends a folder with either slash, and a drive with its colon.
TEST(SoundPathBase, NeverReachesIntoAWindowsFolderOrDrive) {
  struct Case {
    std::string path;
    std::string base;
  } cases[] = {
      {"C:\\kit\\ab", "C:\\kit\\ab"},
      {"C:\\kit/ab", "C:\\kit/ab"},
      {"C:ab", "C:ab"},
      {"C:\\kit\\loop.wav", "C:\\kit\\loop"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoundPathBase(c.path), c.base) << c.path;
}
#endif

TEST(SoundPathBase, LongSoundExtensionsGoWhole) {
  struct Case {
    std::string path;
    std::string base;
  } cases[] = {
      {"kick.flac", "kick"},
      {"/kit/KICK.FLAC", "/kit/KICK"},
      {"/kit/pad.aiff", "/kit/pad"},
      {"C:\\kit\\pad.AIFC", "C:\\kit\\pad"},
      {"/kit/ドラム.flac", "/kit/ドラム"},
      {"/kit/hit.aif", "/kit/hit"},         // four characters, as before
      {"/kit/hit.mp3", "/kit/hit"},
      {"/kit/.flac", "/kit/."},            // no name before it: the old rule
      {"/kit/take.flac.wav", "/kit/take.flac"},
      {"/kit/xflac", "/kit/x"},            // no dot: not an extension
  };
  for (const Case& c : cases) EXPECT_EQ(SoundPathBase(c.path), c.base) << testing::PrintToString(c.path);
}
