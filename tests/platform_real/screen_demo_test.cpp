// Renders the editor screen with the demo loop and a few markers into
// build/screen-demo.png, for looking at the real picture.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "program/platform_services.h"
#include "platform/linux/system_glyph_source.h"
#include "support_png/png_file.h"
#include "screen/screen_layout.h"
#include "sound/demo_loop.h"

namespace {

// Until the demo loop has sound in it: two bars of decaying 110 Hz hits at 120 BPM, stereo.
SoundClip BeatTone() {
  constexpr int rate = 44100;
  constexpr std::int64_t frames = rate * 4;
  SoundClip sound = MakeEmptySound(rate, frames, 16, 2);
  for (std::int64_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f % (rate / 2)) / rate;  // a hit every beat
    const double v = std::exp(-t * 8) * std::sin(2 * 3.14159265358979 * 110 * t);
    sound.entries[sound.EntryIndex(f, 0)] = static_cast<int>(v * 30000);
    sound.entries[sound.EntryIndex(f, 1)] = static_cast<int>(v * 15000);
  }
  return sound;
}

std::filesystem::path BuildFolder() {
  // The test program lives in build/tests.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

TEST(ScreenDemo, WritesTheEditorScreenWithTheDemoLoop) {
  SystemGlyphSource font;
  PlatformPorts ports;
  ports.glyphs = &font;
  PlatformServices platform(ports);

  SoundClip loop = MakeDemoLoop();
  if (loop.FrameCount() == 0) loop = BeatTone();
  loop.path = "/home/chartmaker/loops/demo-loop.wav";
  SliceEditor editor;
  const std::int64_t frames = loop.FrameCount();
  const int rate = loop.sampleRate;
  editor.sound = std::make_shared<const SoundClip>(std::move(loop));
  editor.lengthTicks = static_cast<std::int32_t>(frames * editor.Bpm100() / (std::int64_t{rate} * 125));
  for (int tick = 0; tick < editor.lengthTicks; tick += 48) editor.layout.markers[tick] = 1;
  editor.layout.markers[288] = 0;
  editor.cursor = 192 + 96;

  DrawScreen(editor, platform.renderer, platform.editorServices.keyboard.FrameCounter());
  const auto file = BuildFolder() / "screen-demo.png";
  ASSERT_TRUE(WritePng(platform.renderer.Frame(), file.string())) << file;
  EXPECT_TRUE(ReadPng(file.string()).has_value());
}

}  // namespace
