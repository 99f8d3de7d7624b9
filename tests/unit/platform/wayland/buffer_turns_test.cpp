/*
 * Plays the compositor against BufferTurns: Next picks a buffer and says whether it has to be made
 * anew, Committed hands it over and Released gives it back. The answer depends on the order of
 * those calls, so each test is a sequence with the expected index or remake flag along the way.
 */
#include "platform/wayland/buffer_turns.h"

#include <gtest/gtest.h>

#include <set>

namespace veloria {
namespace {

// Takes a turn and commits it at once, so the buffer stays held until the test releases it; -1
// means that Next offered none.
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
  for (int frame = 0; frame < 6; ++frame) {
    // As a compositor that keeps the frame on screen until the next one comes.
    const auto turn = turns.Next(64, 48);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->index, frame % 2 == 0 ? first->index : second->index);
    EXPECT_FALSE(turn->remake) << "a released buffer of the size is written again, not made anew";
    turns.Committed(turn->index);
    // Frees the buffer that the new frame replaced: frame 0 writes first and lets go of second,
    // frame 1 the reverse.
    turns.Released(frame % 2 == 0 ? second->index : first->index);
  }
}

TEST(BufferTurns, AThirdIsMadeOnlyWhileTheOtherTwoAreHeldAndNoneWhileAllAre) {
  BufferTurns turns;
  const int a = Write(turns), b = Write(turns);
  const auto third = turns.Next(64, 48);
  ASSERT_TRUE(third);
  EXPECT_TRUE(third->remake);
  const int c = third->index;
  EXPECT_EQ(std::set<int>({a, b, c}).size(), 3u);
  turns.Committed(c);
  EXPECT_FALSE(turns.Next(64, 48)) << "all held: nothing is written";
  turns.Released(b);
  EXPECT_EQ(Write(turns), b);
  turns.Released(a);
  turns.Released(c);
  // Commits so far ran a, b, c, b, so of the two free buffers a is the older.
  EXPECT_EQ(Write(turns), a) << "the one committed longest ago first";
}

TEST(BufferTurns, TheLastCommittedIsReusedWhenItAloneIsReleased) {
  BufferTurns turns;
  const int a = Write(turns);
  turns.Released(a);
  const int b = Write(turns);
  EXPECT_NE(b, a) << "the other one while the last frame may be on screen";
  turns.Released(a);
  turns.Released(b);
  EXPECT_EQ(Write(turns), a);
  turns.Released(b);
  EXPECT_EQ(Write(turns), b) << "a made one before a third";
}

TEST(BufferTurns, ANewSizeRemakesTheBuffer) {
  BufferTurns turns;
  const int a = Write(turns, 64, 48);
  turns.Released(a);
  Write(turns, 64, 48);
  // The other buffer is still held and a is free, so a comes back; a change of width alone calls
  // for a remake.
  const auto resized = turns.Next(32, 48);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->index, a);
  EXPECT_TRUE(resized->remake);
}

}  // namespace
}  // namespace veloria
