/*
 * Drives the real frame loop from a test by handing it the session's own scripted ports. Tests
 * change the ports between frames, and Frames moves the clock and runs the loop until it reports
 * its end, which is then remembered.
 */
#include "support/session.h"

#include <utility>

#include "program/frame_loop.h"

namespace {
PlatformPorts PortsOf(Session& s, GlyphSource* glyphs) {
  PlatformPorts ports;
  ports.keys = &s.keys;
  ports.clock = &s.clock;
  ports.voice = &s.voice;
  ports.clipboard = &s.clipboard;
  ports.dialogs = &s.dialogs;
  ports.presenter = &s.presenter;
  ports.events = &s.events;
  ports.glyphs = glyphs;
  return ports;
}
}  // namespace

// The ports are members declared before platform, so they exist when their addresses are taken;
// those pointers tie the session to its place in memory.
Session::Session(std::uint32_t startMs, GlyphSource* glyphs) : platform(PortsOf(*this, glyphs)) {
  clock.now = startMs;
  platform.editorServices.warn = [this](const std::string& line) { warnings.push_back(line); };
}

void Session::Press(int code) { keys.down[code & 0xFF] = true; }
void Session::Release(int code) { keys.down[code & 0xFF] = false; }
void Session::ReleaseAll() { keys.down.fill(false); }

void Session::Tap(int code, std::uint32_t msPerFrame) {
  Press(code);
  Frames(1, msPerFrame);
  Release(code);
  Frames(1, msPerFrame);
}

bool Session::Frames(int n, std::uint32_t msPerFrame) {
  for (int i = 0; i < n && !ended_; ++i) {
    clock.now += msPerFrame;
    ++framesRun_;
    ended_ = !RunFrame(editor_, platform);
  }
  return !ended_;
}

void Session::Drop(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < paths.size() && i < platform.droppedPaths.slots.size(); ++i)
    platform.droppedPaths.slots[i] = paths[i];
}

void Session::LoadSound(SoundClip clip) { editor_.sound = std::make_shared<const SoundClip>(std::move(clip)); }

// At 120 BPM a measure of 192 ticks lasts 2 s, or 24000 frames, hence 125 a tick; 960 ticks make
// 120000 frames.
SoundClip SoundLastingTicks(std::int32_t ticks) {
  return MakeEmptySound(12000, static_cast<std::int64_t>(ticks) * 125, 16, 1);
}
