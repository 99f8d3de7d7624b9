/*
 * Checks with tables of command lines how the mode letter and the preview window's number are
 * read.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace veloria {
namespace {

TEST(ModeLetterTest, IsTheUpperCasedSecondCharacter) {
  // The first character is not looked at, so "xs" works like "/s"; fewer than two characters give
  // an empty letter.
  const struct {
    std::string commandLine, letter;
  } cases[] = {{"/s", "S"},      {"/S", "S"},   {"-s", "S"},      {"xs", "S"}, {"/c", "C"}, {"/c:1234", "C"},
               {"/p 1234", "P"}, {"/P:1", "P"}, {"/a 1234", "A"}, {"S", ""},   {"", ""},    {"/", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(ModeLetter(c.commandLine), c.letter) << "command line: '" << c.commandLine << "'";
}

TEST(PreviewHandleTest, IsTheNumberFromPositionFour) {
  // Positions count from one. Blanks between digits are skipped, halves round to the even number
  // (2.5 to 2, 3.5 to 4), and a value beyond 32 bits gives 0.
  const struct {
    std::string commandLine;
    std::int32_t handle;
  } cases[] = {
      {"/p 1234", 1234},    {"/P:1234", 1234},     {"/p", 0},          {"/p ", 0},
      {"/p abc", 0},        {"/p 12 34", 1234},    {"/p  1234", 1234}, {"/p 1234 extra", 1234},
      {"/p 2.5", 2},        {"/p 3.5", 4},         {"/p -7", -7},      {"/p 2147483647", 2147483647},
      {"/p 2147483648", 0}, {"/p 99999999999", 0}, {"/p 0x10", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PreviewHandle(c.commandLine), c.handle) << "command line: '" << c.commandLine << "'";
}

}  // namespace
}  // namespace veloria
