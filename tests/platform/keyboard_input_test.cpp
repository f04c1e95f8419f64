/*
 * Scripted keys show how Update turns key states into counts of frames held, which a release sets
 * back to zero.
 */
#include "platform/keyboard_input.h"

#include <gtest/gtest.h>

#include "support/scripted_ports.h"

TEST(KeyboardInput, CountsFramesHeldAndResetsOnRelease) {
  ScriptedKeys keys;
  ScriptedClock clock;
  KeyboardInput input(&keys, &clock);
  EXPECT_FALSE(input.Held(key::Z));
  keys.down[key::Z] = true;
  input.Update();
  EXPECT_TRUE(input.FirstPress(key::Z));
  input.Update();
  EXPECT_EQ(input.FramesHeld(key::Z), 2);
  keys.down[key::Z] = false;
  input.Update();
  EXPECT_EQ(input.FramesHeld(key::Z), 0);
  // Counts updates, pressed or not.
  EXPECT_EQ(input.FrameCounter(), 3);
}
