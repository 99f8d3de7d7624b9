/*
 * Checks that ChooseOutput returns the index of the output whose name equals the wanted one,
 * letter case included, and 0 when none does.
 */
#include "platform/wayland/output_choice.h"

#include <gtest/gtest.h>

namespace veloria {
namespace {

TEST(OutputChoice, TheNamedOutputWhereItIsListedElseTheFirst) {
  const std::vector<std::string> outputs = {"HEADLESS-1", "DP-2", "HDMI-A-1"};
  struct Case {
    const char* wanted;
    std::size_t chosen;
  };
  for (const Case& c : {Case{nullptr, 0}, Case{"", 0}, Case{"DP-2", 1}, Case{"HDMI-A-1", 2}, Case{"HEADLESS-1", 0},
                        Case{"dp-2", 0}, Case{"DP-", 0}, Case{"VGA-9", 0}})
    EXPECT_EQ(ChooseOutput(outputs, c.wanted), c.chosen) << (c.wanted ? c.wanted : "unset");
}

TEST(OutputChoice, UnnamedOutputsAreNeverChosenByName) {
  EXPECT_EQ(ChooseOutput({"", "DP-1"}, "DP-1"), 1u);
  // The empty name stands at index 1, so a match on it would give 1.
  EXPECT_EQ(ChooseOutput({"DP-1", ""}, ""), 0u);
  // An empty list gives 0 too, so the result need not be a valid index.
  EXPECT_EQ(ChooseOutput({}, "DP-1"), 0u);
}

}  // namespace
}  // namespace veloria
