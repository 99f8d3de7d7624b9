// Running the real programs from tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace veloria::testing {

class Process {
 public:
  // Starts program with the arguments, in the given working directory (empty: the test's own);
  // with outputFile, its standard output and error go to that file.
  Process(const std::string& program, const std::vector<std::string>& arguments, const std::string& workingDirectory = {},
          const std::string& outputFile = {});
  ~Process();  // kills the program if it still runs
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once the program has ended within the time; nothing if it still runs.
  // A program killed by a signal gives 128 + the signal's number.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  bool Running();
  void Signal(int signal);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// What the shell command prints on its standard output; status is its exit status (-1 when it did
// not exit).
std::string OutputOf(const std::string& command, int& status);

// The path of a copy of the file in a new folder of its own (the folder is removed by the caller).
std::string CopyIntoNewFolder(const std::string& file, const std::string& folderName);

// Milliseconds since start on the steady clock, for a test to record how long something took.
int MillisecondsSince(std::chrono::steady_clock::time_point start);

// Polls the condition every 20 ms until it holds or the time is up; returns its last value.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout);

}  // namespace veloria::testing

#include <thread>

template <class Condition>
bool veloria::testing::Eventually(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
