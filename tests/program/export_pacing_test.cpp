// The export's progress screen against a display that makes every present
// wait for its refresh: from the key M to the end notice, one frame per slice
// (as the progress step was first written) against frames only when a refresh
// is due. Times are the scripted clock's: 17 ms per present, 2 ms per slice.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/format_text.h"
#include "program/frame_loop.h"
#include "program/platform_services.h"
#include "screen/screen_layout.h"
#include "editor/slice_export.h"
#include "support/scripted_ports.h"
#include "support/session.h"
#include "support/test_files.h"

namespace {

constexpr std::uint32_t RefreshMs = 17;
constexpr std::uint32_t SliceMs = 2;
constexpr int Slices = 256;
constexpr std::uint32_t DisplayFrameMs = 16;  // a refresh of 60 Hz, as the export assumes

// Waits for the display like vsync: each present takes one refresh.
struct VsyncPresenter : Presenter {
  ScriptedClock& clock;
  RecordingGlyphs& glyphs;
  std::vector<std::u32string> frameTexts;
  std::vector<int> pumpsAtPresent;
  const int* pumps;
  VsyncPresenter(ScriptedClock& c, RecordingGlyphs& g, const int* p) : clock(c), glyphs(g), pumps(p) {}
  void Present(Framebuffer&) override {
    clock.now += RefreshMs;
    frameTexts.push_back(glyphs.drawn);
    pumpsAtPresent.push_back(*pumps);
    glyphs.drawn.clear();
  }
};

// The pump after each slice; the slice's disk work is counted here.
struct SlowDiskEvents : ScriptedEvents {
  ScriptedClock& clock;
  explicit SlowDiskEvents(ScriptedClock& c) : clock(c) {}
  bool PumpMessages(DroppedPathTable& drops) override {
    clock.now += SliceMs;
    return ScriptedEvents::PumpMessages(drops);
  }
};

// Notes when the end notice came: the time and the frames shown until then.
struct NoticeClock : ScriptedDialogs {
  ScriptedClock& clock;
  const std::vector<std::u32string>& frames;
  std::uint32_t noticeAt = 0;
  std::size_t framesAtNotice = 0;
  NoticeClock(ScriptedClock& c, const std::vector<std::u32string>& f) : clock(c), frames(f) {}
  void Notify(const std::string& text, const std::string& title) override {
    noticeAt = clock.now;
    framesAtNotice = frames.size();
    ScriptedDialogs::Notify(text, title);
  }
};

struct PacedDisplay {
  ScriptedKeys keys;
  ScriptedClock clock;
  RecordingGlyphs glyphs;
  SlowDiskEvents events{clock};
  VsyncPresenter presenter{clock, glyphs, &events.pumps};
  NoticeClock dialogs{clock, presenter.frameTexts};
  PlatformServices platform{Ports()};
  SliceEditor editor;

  PlatformPorts Ports() {
    PlatformPorts ports;
    ports.keys = &keys;
    ports.clock = &clock;
    ports.glyphs = &glyphs;
    ports.events = &events;
    ports.presenter = &presenter;
    ports.dialogs = &dialogs;
    return ports;
  }
  explicit PacedDisplay(const std::filesystem::path& folder) {
    clock.now = 1000;
    SoundClip sound = SoundLastingTicks(Slices * 10);
    sound.path = (folder / "loop.wav").string();
    editor.sound = std::make_shared<const SoundClip>(std::move(sound));
    RunFrame(editor, platform);
    for (int k = 0; k < Slices; ++k) editor.layout.markers[k * 10] = 1;
  }
};

// The progress step as first written: a frame after every slice.
struct FramePerSlice : SliceExportProgress {
  SliceEditor& editor;
  PlatformServices& platform;
  FramePerSlice(SliceEditor& e, PlatformServices& p) : editor(e), platform(p) {}
  bool AfterSlice(int done, int total, const std::string&, const FileResult&) override {
    DrawScreen(editor, platform.renderer, platform.editorServices.keyboard.FrameCounter());
    platform.renderer.DrawString(320, 40, FormatText("処理中：%03d/%03d", done, total));
    PresentFrame(platform);
    platform.editorServices.keyboard.Update();
    return platform.PumpMessages();
  }
};

// The count a frame showed: the digits after "処理中：".
std::string CountShown(const std::u32string& text) {
  const std::size_t at = text.find(U"処理中：");
  if (at == std::u32string::npos) return "no count";
  std::string digits;
  for (std::size_t i = at + 4; i < text.size() && i < at + 11; ++i) digits += static_cast<char>(text[i]);
  return digits;
}

TEST(ExportPacing, FromMToTheNoticeFramesWaitForTheDisplayOnlyWhenOneIsDue) {
  const auto folder = FreshTestFolder();
  std::filesystem::create_directories(folder / "before");
  std::filesystem::create_directories(folder / "after");
  PacedDisplay before(folder / "before");
  before.glyphs.drawn.clear();
  const std::uint32_t beforeStart = before.clock.now;
  FramePerSlice everySlice(before.editor, before.platform);
  ASSERT_EQ(ExportSlices(before.editor, everySlice).slicesDone, Slices);
  const std::uint32_t beforeMs = before.clock.now - beforeStart;
  EXPECT_EQ(beforeMs, Slices * (RefreshMs + SliceMs));

  PacedDisplay after(folder / "after");
  after.keys.down[key::M] = true;
  after.dialogs.answers = {true};
  RunFrame(after.editor, after.platform);  // reads M
  after.keys.down[key::M] = false;
  const std::uint32_t pressedAt = after.clock.now;
  const std::size_t framesBefore = after.presenter.frameTexts.size();
  const int pumpsBefore = after.events.pumps;
  RunFrame(after.editor, after.platform);  // the question, the export, the notice
  ASSERT_EQ(after.dialogs.shown.size(), 2u);
  EXPECT_EQ(after.dialogs.shown.back().text,
            "処理完了\n256 個のファイル：" + (folder / "after" / "loop").string() + "_000〜255.wav");
  const std::uint32_t afterMs = after.dialogs.noticeAt - pressedAt;

  std::printf("export of %d slices from M to the notice (17 ms refresh, 2 ms per slice): "
              "a frame per slice %u ms, frames when due %u ms\n", Slices, beforeMs, afterMs);
  EXPECT_LT(afterMs * 4, beforeMs) << "the display still paces the export";

  // Every frame shown during the export carries the count of slices done then,
  // and the last one the total; the window's messages were taken after every slice.
  const std::size_t exportFrames = after.dialogs.framesAtNotice - framesBefore;
  EXPECT_LE(exportFrames, afterMs / DisplayFrameMs + 2);
  ASSERT_GE(exportFrames, 2u);
  for (std::size_t f = framesBefore; f < after.dialogs.framesAtNotice; ++f) {
    const int done = after.presenter.pumpsAtPresent[f] - pumpsBefore + 1;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%03d/%03d", done, Slices);
    EXPECT_EQ(CountShown(after.presenter.frameTexts[f]), expected) << "frame " << f;
  }
  EXPECT_EQ(CountShown(after.presenter.frameTexts[after.dialogs.framesAtNotice - 1]), "256/256");
  EXPECT_EQ(after.events.pumps - pumpsBefore, Slices + 1) << "a pump per slice and the frame's own";
}

}  // namespace
