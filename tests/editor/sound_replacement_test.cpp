#include "editor/sound_replacement.h"

#include <gtest/gtest.h>

#include "fixtures/ogg_fixtures.h"
#include "fixtures/wav_fixtures.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

// One second of 16-bit stereo silence at 44.1 kHz.
std::vector<std::uint8_t> OneSecondWav() { return CanonicalWav(2, 44100, 16, std::vector<std::uint8_t>(176400, 0)); }

TEST(DroppedSound, LoadsAndTheLengthFollows) {
  Session session;
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  WriteFileBytes(folder / "beat.mvl", std::vector<std::uint8_t>(49160, 0));
  session.Editor().layout.markers[96] = 1;
  session.Editor().layout.bpmWhole = 150;

  session.Drop({(folder / "beat.wav").string()});
  session.Frames(1);
  const SliceEditor& editor = session.Editor();
  ASSERT_NE(editor.sound, nullptr);
  EXPECT_EQ(editor.sound->path, (folder / "beat.wav").string());
  EXPECT_EQ(editor.sound->FrameCount(), 44100);
  EXPECT_EQ(editor.lengthTicks, 119);  // 2.5 beats of 48 ticks, less what ÷ 125 truncates
  EXPECT_TRUE(editor.savedDataExists);
  EXPECT_EQ(editor.layout.markers[96], 1) << "markers stay as they were";
  EXPECT_EQ(editor.layout.bpmWhole, 150);
  EXPECT_TRUE(session.dialogs.shown.empty());
}

// A chained file whose second link has another rate: the first link is the
// sound, and the notice says what was left out.
TEST(DroppedSound, AChainedOggReadOnlyInPartSaysWhatWasLeftOut) {
  Session session;
  const auto folder = FreshTestFolder();
  const auto chain = folder / "chain.ogg";
  WriteFileBytes(chain, EncodeChainedOggVorbis({{2, 44100, 44100, 0.3f, 1}, {1, 22050, 33075, 0.3f, 2}},
                                               [](long frame, int) { return (frame % 100) / 400.0f; }));
  session.Drop({chain.string()});
  session.Frames(1);
  ASSERT_NE(session.Editor().sound, nullptr);
  EXPECT_EQ(session.Editor().sound->sampleRate, 44100);
  EXPECT_EQ(session.Editor().sound->FrameCount(), 44100 + 2048);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].text,
            "Ogg Vorbisの2番目からのリンク（22050 Hz・1チャンネル・1.5秒）は最初のリンクと形式が違うため、読み込みませんでした。");
  EXPECT_EQ(session.dialogs.shown[0].title, "info.");
}

TEST(DroppedSound, UnusableFileLeavesNoSoundAndSaysSo) {
  Session session;
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  WriteFileBytes(folder / "beat.mvl", std::vector<std::uint8_t>(49160, 0));
  WriteFileBytes(folder / "broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  session.Drop({(folder / "beat.wav").string()});
  session.Frames(1);
  ASSERT_NE(session.Editor().sound, nullptr);

  const std::string broken = (folder / "broken.wav").string();
  session.Drop({broken});
  ASSERT_TRUE(session.Frames(2)) << "the program keeps running";
  const SliceEditor& editor = session.Editor();
  EXPECT_EQ(editor.sound, nullptr);
  EXPECT_EQ(editor.lengthTicks, 0);
  EXPECT_FALSE(editor.savedDataExists);
  ASSERT_EQ(session.dialogs.shown.size(), 1u);
  EXPECT_EQ(session.dialogs.shown[0].title, "info.");
  EXPECT_FALSE(session.dialogs.shown[0].question);
  EXPECT_NE(session.dialogs.shown[0].text.find("読み込めませんでした"), std::string::npos);
  EXPECT_NE(session.dialogs.shown[0].text.find(broken), std::string::npos);
}

TEST(DroppedSound, TheNoticeSaysWhyEachFileWasRefused) {
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "header.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
  WriteFileBytes(folder / "noise.wav", std::vector<std::uint8_t>(100, 0x5A));
  std::filesystem::create_directory(folder / "folder.wav");
  const struct {
    std::filesystem::path path;
    std::string reason;
  } cases[] = {
      {folder / "absent.wav", "ファイルを開けませんでした。\n理由：No such file or directory"},
      {folder / "header.wav" / "below.wav", "ファイルを開けませんでした。\n理由：" + ReasonBelowAFile()},
      {folder / "folder.wav", "通常のファイルではありません。"},
      {folder / "header.wav", "fmt チャンクが見つかりません。"},
      {folder / "noise.wav", "WAV・Ogg Vorbis・FLAC・AIFF・MP3のどれでもないようです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string());
    Session session;
    session.Drop({c.path.string()});
    session.Frames(1);
    EXPECT_EQ(session.Editor().sound, nullptr);
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    EXPECT_EQ(session.dialogs.shown[0].text, "サウンドを読み込めませんでした。\n" + c.path.string() + "\n" + c.reason);
  }
}

TEST(DroppedSound, WorksWithoutAPlatform) {
  const auto folder = FreshTestFolder();
  WriteFileBytes(folder / "beat.wav", OneSecondWav());
  SliceEditor editor;
  EditorServices none{PlatformPorts{}};
  ReplaceSound(editor, none, (folder / "beat.wav").string());
  ASSERT_NE(editor.sound, nullptr);
  EXPECT_FALSE(editor.savedDataExists);
  ReplaceSound(editor, none, (folder / "absent.wav").string());
  EXPECT_EQ(editor.sound, nullptr);
}

}  // namespace
