// Starts that need a screen and find none say so in one line and fail; the others end at once,
// quietly, as they do with a screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace veloria {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Outcome {
  std::optional<int> status;
  std::string output;  // standard output and error
};

Outcome RunWith(const std::vector<std::string>& arguments, const char* display) {
  if (display)
    setenv("DISPLAY", display, 1);
  else
    unsetenv("DISPLAY");
  const fs::path output = fs::temp_directory_path() / ("veloria-missing-display-" + std::to_string(getpid()));
  Outcome outcome;
  {
    testing::Process program(VELORIA_PROGRAM, arguments, {}, output.string());
    outcome.status = program.WaitForExit(10s);
  }
  std::ifstream in(output, std::ios::binary);
  outcome.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  fs::remove(output);
  return outcome;
}

class MissingDisplay : public ::testing::Test {
 protected:
  void TearDown() override {
    if (saved_) setenv("DISPLAY", saved_->c_str(), 1); else unsetenv("DISPLAY");
  }
  std::optional<std::string> saved_ = getenv("DISPLAY") ? std::optional<std::string>(getenv("DISPLAY")) : std::nullopt;
};

TEST_F(MissingDisplay, EveryStartThatShowsWindowsNamesTheDisplayAndFails) {
  struct Case {
    const char* display;  // null: DISPLAY unset
    const char* line;
  };
  for (const Case& c : {Case{nullptr, "veloria: cannot open a display: DISPLAY is not set\n"},
                        Case{":98765", "veloria: cannot open display \":98765\"\n"}}) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"/s"}, {}, {"/c"}, {"/p", "1234"}, {"-root"}, {"-window-id", "0x400001"}}) {
      SCOPED_TRACE(std::string(c.display ? c.display : "unset") + " " + (arguments.empty() ? "" : arguments[0]));
      const Outcome outcome = RunWith(arguments, c.display);
      EXPECT_EQ(outcome.status, 1);
      EXPECT_EQ(outcome.output, c.line);
    }
  }
}

TEST_F(MissingDisplay, CommandLinesThatEndAtOnceStayQuiet) {
  for (const char* display : {static_cast<const char*>(nullptr), ":98765"})
    for (const char* mode : {"/a", "S", "/x"}) {
      SCOPED_TRACE(mode);
      const Outcome outcome = RunWith({mode}, display);
      EXPECT_EQ(outcome.status, 0);
      EXPECT_EQ(outcome.output, "");
    }
}

}  // namespace
}  // namespace veloria
