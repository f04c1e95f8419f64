#pragma once
// Scripted twins of the platform ports, for frame tests.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/audio_voice.h"
#include "ports/clipboard.h"
#include "ports/clock.h"
#include "ports/dialogs.h"
#include "ports/event_pump.h"
#include "ports/key_source.h"
#include "ports/presenter.h"
#include "ports/glyph_source.h"

// Keys down now; the test sets them before each update.
struct ScriptedKeys : KeySource {
  std::array<bool, key::Count> down{};
  bool refuse = false;
  bool ReadKeys(std::array<bool, key::Count>& out) override {
    if (refuse) return false;
    out = down;
    return true;
  }
};

// A clock the test advances; sleeping advances it too.
struct ScriptedClock : Clock {
  std::uint32_t now = 0;
  bool sleepAdvances = false;
  std::uint32_t NowMs() override { return now; }
  void SleepMs(std::uint32_t ms) override {
    if (sleepAdvances) now += ms;
  }
};

// Questions answered from a list (no when the list runs out); everything asked is kept.
struct ScriptedDialogs : Dialogs {
  struct Shown {
    std::string text;
    std::string title;
    bool question;
    bool defaultNo = false;  // a question Enter answers no
  };
  std::deque<bool> answers;
  std::vector<Shown> shown;
  bool answerWithEscape = false;  // every box is answered with Esc
  std::function<void()> onShow;   // called as each box is shown
  bool AnsweredWithEscape() const override { return answerWithEscape; }
  bool AskYesNo(const std::string& text, const std::string& title) override {
    shown.push_back({text, title, true});
    if (onShow) onShow();
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool AskYesNoDefaultNo(const std::string& text, const std::string& title) override {
    const bool answer = AskYesNo(text, title);
    shown.back().defaultNo = true;
    return answer;
  }
  void Notify(const std::string& text, const std::string& title) override {
    shown.push_back({text, title, false});
    if (onShow) onShow();
  }
};

struct ScriptedClipboard : Clipboard {
  std::optional<std::string> text;
  void SetText(const std::string& t) override { text = t; }
  std::optional<std::string> GetText() override { return text; }
};

// Records what it was asked to play; plays until the test says it ended.
struct ScriptedVoice : AudioVoice {
  struct Played {
    std::vector<std::uint8_t> bytes;
    PcmFormat format;
  };
  std::vector<Played> played;
  int stops = 0;
  bool playing = false;
  std::optional<std::int64_t> heard;  // what PlayedFrames tells while playing
  bool Play(std::vector<std::uint8_t> bytes, PcmFormat format) override {
    played.push_back({std::move(bytes), format});
    playing = true;
    heard = 0;
    return true;
  }
  void Stop() override {
    ++stops;
    playing = false;
  }
  bool IsPlaying() override { return playing; }
  std::optional<std::int64_t> PlayedFrames() override { return playing ? heard : std::nullopt; }
};

// Counts presented frames and keeps the last one.
struct ScriptedPresenter : Presenter {
  int presented = 0;
  Framebuffer last;
  void Present(Framebuffer& frame) override {
    ++presented;
    last = frame;
  }
};

// The same glyph for every character; keeps the characters drawn until the test clears them.
struct RecordingGlyphs : GlyphSource {
  GlyphBitmap glyph;
  std::u32string drawn;
  // One lit pixel at the pen unless the test gives another glyph.
  explicit RecordingGlyphs(GlyphBitmap g = {1, 1, 0, 1, 1, {255}}) : glyph(std::move(g)) {}
  bool Available() const override { return true; }
  int Ascender() const override { return 11; }
  int LineHeight() const override { return 12; }
  const GlyphBitmap* Glyph(char32_t character) override {
    drawn.push_back(character);
    return &glyph;
  }
  // Measuring draws nothing: not recorded.
  int Advance(char32_t) override { return glyph.advance; }
};

// Delivers scripted drops and a quit request at a chosen pump.
struct ScriptedEvents : EventPump {
  std::deque<std::vector<std::string>> dropsPerPump;
  int pumps = 0;
  int quitAtPump = -1;  // 1-based pump that reports quit; -1 never
  bool PumpMessages(DroppedPathTable& drops) override {
    ++pumps;
    if (!dropsPerPump.empty()) {
      const auto& files = dropsPerPump.front();
      for (std::size_t i = 0; i < files.size() && i < drops.slots.size(); ++i) drops.slots[i] = files[i];
      dropsPerPump.pop_front();
    }
    return pumps == quitAtPump;
  }
};
