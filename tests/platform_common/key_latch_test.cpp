/*
 * KeyLatch joins key events with the state of the keys at each read, so a tap shorter than a frame
 * is not lost. Each read takes the table of held keys and reports a key as down if it is held or
 * was noted since the last read. After a dialog box, MaskHeld hides the keys still held until they
 * are seen released, by an event or by a read.
 */
#include "platform/common/key_latch.h"

#include <gtest/gtest.h>

namespace {

KeyLatch::KeyTable Held(std::initializer_list<int> codes) {
  KeyLatch::KeyTable table{};
  for (int code : codes) table[code] = true;
  return table;
}

// A read also uses up the noted presses, so calling this twice can give different answers.
KeyLatch::KeyTable Read(KeyLatch& latch, const KeyLatch::KeyTable& held) {
  KeyLatch::KeyTable down{};
  latch.Read(held, down);
  return down;
}

}  // namespace

TEST(KeyLatch, TapBetweenReadsReadsAsDownOnce) {
  KeyLatch latch;
  latch.NoteDown(key::Escape);
  latch.NoteUp(key::Escape);
  EXPECT_TRUE(Read(latch, Held({}))[key::Escape]);
  EXPECT_FALSE(Read(latch, Held({}))[key::Escape]);
}

TEST(KeyLatch, HeldKeyReadsAsDownWithoutEvents) {
  KeyLatch latch;
  EXPECT_TRUE(Read(latch, Held({key::Z}))[key::Z]);
  EXPECT_TRUE(Read(latch, Held({key::Z}))[key::Z]);
  EXPECT_FALSE(Read(latch, Held({}))[key::Z]);
}

TEST(KeyLatch, KeyHeldWhenABoxClosesCountsOnlyAfterItsRelease) {
  KeyLatch latch;
  // Stands for a box that was answered with Y while Ctrl was down: those presses belonged to the
  // box.
  latch.MaskHeld(Held({key::Y, key::LeftCtrl}));
  // Still held, and its repeats are noted: masked.
  latch.NoteDown(key::Y);
  KeyLatch::KeyTable down = Read(latch, Held({key::Y, key::LeftCtrl}));
  EXPECT_FALSE(down[key::Y]);
  EXPECT_FALSE(down[key::LeftCtrl]);
  // Released and pressed again between two reads: a new press.
  latch.NoteUp(key::Y);
  // The release lifted the mask on Y, so this press counts. Ctrl had no release and stays hidden,
  // as masks are kept per key.
  latch.NoteDown(key::Y);
  down = Read(latch, Held({key::Y, key::LeftCtrl}));
  EXPECT_TRUE(down[key::Y]);
  EXPECT_FALSE(down[key::LeftCtrl]);
  // Seen up by a read: the mask is gone too.
  Read(latch, Held({}));
  EXPECT_TRUE(Read(latch, Held({key::LeftCtrl}))[key::LeftCtrl]);
}

TEST(KeyLatch, BoxClosingForgetsPressesNotedBeforeIt) {
  KeyLatch latch;
  latch.NoteDown(key::M);
  // No key is held, yet the call matters: it also discards the M noted earlier, which would
  // otherwise act after the box.
  latch.MaskHeld(Held({}));
  EXPECT_FALSE(Read(latch, Held({}))[key::M]);
}

TEST(KeyLatch, LeftAndRightCtrlAreSeparateKeys) {
  KeyLatch latch;
  const KeyLatch::KeyTable down = Read(latch, Held({key::RightCtrl}));
  EXPECT_TRUE(down[key::RightCtrl]);
  EXPECT_FALSE(down[key::LeftCtrl]);
}

TEST(KeyLatch, ClearForgetsNotedTaps) {
  KeyLatch latch;
  latch.NoteDown(key::P);
  latch.Clear();
  EXPECT_FALSE(Read(latch, Held({}))[key::P]);
}
