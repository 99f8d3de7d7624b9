/*
 * Checks that ArgumentText removes the program token, quoted or bare, and the blanks or tabs after
 * it.
 */
#include "platform/win32/command_line_win32.h"

#include <gtest/gtest.h>

namespace veloria {
namespace {

TEST(ArgumentTextTest, IsWhatFollowsTheProgramToken) {
  // In the quoted cases the blank inside "Program Files" does not end the token; the closing quote
  // does.
  const struct {
    const char *full, *arguments;
  } cases[] = {{"C:\\WINDOWS\\Veloria.scr /s", "/s"},      {"\"C:\\Program Files\\Veloria.scr\" /p 1234", "/p 1234"},
               {"\"C:\\Program Files\\Veloria.scr\"", ""}, {"Veloria.scr", ""},
               {"Veloria.scr   /c:1234", "/c:1234"},       {"Veloria.scr\t/S", "/S"}};
  for (const auto& c : cases) EXPECT_EQ(ArgumentText(c.full), c.arguments) << c.full;
}

}  // namespace
}  // namespace veloria
