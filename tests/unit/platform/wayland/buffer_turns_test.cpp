#include "platform/wayland/buffer_turns.h"

#include <gtest/gtest.h>

namespace veloria {
namespace {

int Write(BufferTurns& turns, int width = 64, int height = 48) {
  const auto turn = turns.Next(width, height);
  if (!turn) return -1;
  turns.Committed(turn->index);
  return turn->index;
}

TEST(BufferTurns, TwoBuffersTakeTurnsAndEachIsMadeOnce) {
  BufferTurns turns;
  const auto first = turns.Next(64, 48);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->remake);
  turns.Committed(first->index);
  const auto second = turns.Next(64, 48);
  ASSERT_TRUE(second);
  EXPECT_NE(second->index, first->index);
  EXPECT_TRUE(second->remake);
  turns.Committed(second->index);
  turns.Released(first->index);
  const auto third = turns.Next(64, 48);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->index, first->index);
  EXPECT_FALSE(third->remake) << "a released buffer of the size is written again, not made anew";
}

TEST(BufferTurns, NoBufferIsWrittenWhileTheCompositorHoldsIt) {
  BufferTurns turns;
  const int a = Write(turns), b = Write(turns);
  EXPECT_EQ(Write(turns), -1) << "both held";
  turns.Released(b);
  EXPECT_EQ(Write(turns), b);
  EXPECT_EQ(Write(turns), -1);
  turns.Released(a);
  turns.Released(b);
  EXPECT_EQ(Write(turns), a) << "the one written longest ago first";
}

TEST(BufferTurns, TheLastCommittedIsReusedWhenItAloneIsReleased) {
  BufferTurns turns;
  const int a = Write(turns);
  turns.Released(a);
  EXPECT_EQ(Write(turns), 1 - a) << "the other one while the last frame may be on screen";
  turns.Released(a);
  EXPECT_EQ(Write(turns), a);
}

TEST(BufferTurns, ANewSizeRemakesTheBuffer) {
  BufferTurns turns;
  const int a = Write(turns, 64, 48);
  turns.Released(a);
  Write(turns, 64, 48);
  const auto resized = turns.Next(32, 48);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->index, a);
  EXPECT_TRUE(resized->remake);
}

}  // namespace
}  // namespace veloria
