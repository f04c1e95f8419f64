/*
 * Dropped files go into a table of slots between Begin and Complete, one File call per path, and
 * the frame loop empties the slots it has taken.
 */
#include "platform/common/drop_receiver.h"

#include <gtest/gtest.h>

TEST(DropReceiver, FilesOfADropFillSlotsInDropOrderAndANewDropStartsAtSlotZero) {
  DroppedPathTable table;
  DropReceiver receiver;
  receiver.Begin();
  for (const char* path : {"/a/one.wav", "/b/two words.wav", "/c/三.ogg"}) receiver.File(table, path);
  receiver.Complete();
  EXPECT_EQ(table.slots[0], "/a/one.wav");
  EXPECT_EQ(table.slots[1], "/b/two words.wav");
  EXPECT_EQ(table.slots[2], "/c/三.ogg");

  table.slots[0].clear();  // the frame loop took it
  // Begin goes back to slot 0 but clears nothing: the old path in slot 1 stays until it is taken
  // or overwritten.
  receiver.Begin();
  receiver.File(table, "/d/four.wav");
  receiver.Complete();
  EXPECT_EQ(table.slots[0], "/d/four.wav");
  EXPECT_EQ(table.slots[1], "/b/two words.wav");
}

TEST(DropReceiver, KeepsLongPathsWholeAndIgnoresFilesBeyondTheLastSlot) {
  DroppedPathTable table;
  DropReceiver receiver;
  const std::string longPath = "/" + std::string(400, 'x') + ".wav";
  receiver.Begin();
  receiver.File(table, longPath);
  // Slot 0 is taken, so file i goes to slot i. The last slot is 255, and files 256 to 260 are
  // dropped without disturbing it.
  for (int i = 1; i < DroppedPathTable::SlotCount + 5; ++i) receiver.File(table, "/f" + std::to_string(i));
  receiver.Complete();
  EXPECT_EQ(table.slots[0], longPath);
  EXPECT_EQ(table.slots[DroppedPathTable::SlotCount - 1], "/f255");
}
