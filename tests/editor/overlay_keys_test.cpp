#include "editor/overlay_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/session.h"

namespace {

constexpr int F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, Backspace = 0x0E, Period = 0x34;

// Types each key as a tap, one after the other.
void Type(Session& session, const std::vector<int>& codes) {
  for (int code : codes) session.Tap(code);
}

}  // namespace

TEST(HelpPage, AnyKeyClosesItAndDoesNothingElse) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  session.Frames(1);
  session.Tap(key::Up);
  session.Tap(F1);
  ASSERT_TRUE(session.Editor().helpShown);

  // Z closes the page; held on, it still sets no marker, nor when the cursor moves.
  session.Press(key::Z);
  session.Frames(3);
  EXPECT_FALSE(session.Editor().helpShown);
  session.Tap(key::Up);
  session.Release(key::Z);
  session.Frames(2);
  EXPECT_EQ(session.Editor().layout.markers[12], 0);
  EXPECT_EQ(session.Editor().layout.markers[24], 0);
  // Keys work again once let go.
  session.Tap(key::Z);
  EXPECT_EQ(session.Editor().layout.markers[session.Editor().cursor], 1);
}

TEST(HelpPage, EscClosesThePageAndTheEntriesWithoutQuitting) {
  for (int opener : {F1, F2, F3, F4}) {
    Session session;
    session.LoadSound(SoundLastingTicks(960));
    session.Frames(1);
    session.Tap(opener);
    ASSERT_TRUE(OverlayOpen(session.Editor())) << opener;
    session.Tap(key::Escape);
    EXPECT_FALSE(session.Ended()) << opener;
    EXPECT_FALSE(OverlayOpen(session.Editor())) << opener;
    // A second Esc right after it is part of closing, as after a box;
    // one after half a second quits, as ever.
    session.Tap(key::Escape);
    EXPECT_FALSE(session.Ended()) << opener;
    session.Frames(1, 600);
    session.Tap(key::Escape);
    EXPECT_TRUE(session.Ended()) << opener;
  }
}

TEST(ValueEntry, TypedValuesAreSetOnEnterAndRefusedOutsideTheirRange) {
  const struct {
    int opener;
    std::vector<int> typed;
    bool set;
    std::int32_t bpm100, tailMs, startNumber;  // after Enter
  } cases[] = {
      {F2, {key::Digit1, key::Digit3, key::Digit7, Period, key::Digit5}, true, 13750, 40, 1},
      {F2, {key::Digit9, key::Digit9, key::Digit9, Period, key::Digit9, key::Digit9}, true, 99999, 40, 1},
      {F2, {key::Digit3, key::Digit0}, true, 3000, 40, 1},
      {F2, {key::Digit2, key::Digit9, Period, key::Digit9, key::Digit9}, false, 12000, 40, 1},
      {F2, {key::Digit1, key::Digit0, key::Digit0, key::Digit0}, false, 12000, 40, 1},
      {F2, {key::Digit1, key::Digit2, Period, key::Digit3, key::Digit4, key::Digit5}, false, 12000, 40, 1},
      {F2, {}, false, 12000, 40, 1},
      {F3, {key::Digit0}, true, 12000, 0, 1},
      {F3, {key::Digit1, key::Digit0, key::Digit0, key::Digit0}, true, 12000, 1000, 1},
      {F3, {key::Digit1, key::Digit0, key::Digit0, key::Digit1}, false, 12000, 40, 1},
      {F3, {Period}, false, 12000, 40, 1},  // no decimals for the tail: the period types nothing
      {F4, {key::Z, key::Z}, true, 12000, 40, 1295},
      {F4, {key::Digit1, key::Digit0}, true, 12000, 40, 36},
      {F4, {key::A}, true, 12000, 40, 10},
      {F4, {key::Digit0, key::Digit0}, false, 12000, 40, 1},
      // Backspace takes back the last character.
      {F4, {key::Digit1, key::Digit0, Backspace, key::Digit2}, true, 12000, 40, 38},
  };
  for (const auto& c : cases) {
    Session session;
    session.LoadSound(SoundLastingTicks(960));
    session.Frames(1);
    session.Tap(c.opener);
    Type(session, c.typed);
    session.Tap(key::Enter);
    const SliceEditor& editor = session.Editor();
    SCOPED_TRACE(editor.entry ? editor.entry->typed : std::string("(closed)"));
    EXPECT_EQ(editor.Bpm100(), c.bpm100);
    EXPECT_EQ(editor.layout.tailMs, c.tailMs);
    EXPECT_EQ(editor.startNumber, c.startNumber);
    // A refused value keeps the entry open, saying so.
    EXPECT_EQ(editor.entry.has_value(), !c.set);
    if (editor.entry) {
      EXPECT_TRUE(editor.entry->refused);
    }
    // The Enter that set the value did not also play a preview.
    EXPECT_TRUE(session.voice.played.empty());
  }
}

TEST(ValueEntry, KeysGoToTheEntryAndASetValueIsOneUndoStep) {
  Session session;
  session.LoadSound(SoundLastingTicks(960));
  session.Frames(1);
  session.Tap(F2);
  // 1 and 2 type digits here instead of moving the BPM; Z sets no marker.
  Type(session, {key::Digit1, key::Digit2, key::Z, key::Digit5});
  EXPECT_EQ(session.Editor().Bpm100(), 12000);
  EXPECT_EQ(session.Editor().layout.markers[0], 1);
  EXPECT_EQ(session.Editor().entry->typed, "125");
  session.Tap(key::Enter);
  EXPECT_EQ(session.Editor().Bpm100(), 12500);

  session.Press(key::LeftCtrl);
  session.Tap(key::Z);
  session.Release(key::LeftCtrl);
  session.Frames(1);
  EXPECT_EQ(session.Editor().Bpm100(), 12000);
}

TEST(EscapeAfterABox, AnEscRightAfterABoxAnsweredWithEscIsPartOfTheAnswer) {
  const struct {
    bool answeredWithEscape;
    std::uint32_t msLater;  // from the answer to the next Esc
    bool quits;
  } cases[] = {
      {true, 100, false},
      {true, 480, false},
      {true, 600, true},
      {false, 100, true},  // answered with N: an Esc is Esc
  };
  for (const auto& c : cases) {
    Session session;
    session.LoadSound(SoundLastingTicks(960));
    session.dialogs.answerWithEscape = c.answeredWithEscape;
    session.Frames(1);
    session.Tap(key::C);  // "クリアしますか？", answered no
    ASSERT_EQ(session.dialogs.shown.size(), 1u);
    session.Frames(1, c.msLater);
    session.Tap(key::Escape, 1);
    EXPECT_EQ(session.Ended(), c.quits) << c.msLater;
    // The next Esc quits once the moment has passed.
    session.Frames(1, 600);
    session.Tap(key::Escape);
    EXPECT_TRUE(session.Ended()) << c.msLater;
  }
}
