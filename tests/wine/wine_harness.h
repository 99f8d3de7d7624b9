// Running the real Veloria.scr from a Windows test program under Wine on a virtual X server:
// a folder of its own for each run, the program as a child process, windows found by title, and
// the X side (key presses through XTest, screenshots of the root window) reached through the Unix
// programs that Wine starts for us.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/image.h"

namespace veloria::wine {

using namespace std::chrono_literals;

// A new, empty folder for one test under the build's wine folder, with a copy of Veloria.scr.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& name);
  ~ProgramFolder();  // removes the folder
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::string& path() const { return path_; }  // a Windows path
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  std::string Program() const { return File("Veloria.scr"); }
  bool Has(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// Veloria.scr started with the argument text; ended when it still runs at the end of the test.
class ScrProcess {
 public:
  ScrProcess(const std::string& program, const std::string& arguments);
  ~ScrProcess();
  ScrProcess(const ScrProcess&) = delete;
  ScrProcess& operator=(const ScrProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  // The exit code once the program has ended within the time, pumping this thread's messages
  // meanwhile (the preview host window is ours); nothing while it still runs.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout);

 private:
  HANDLE process_ = nullptr;
};

// Processes this thread's messages for the time.
void PumpMessagesFor(std::chrono::milliseconds time);

// Polls the condition while pumping messages until it holds or the time is up.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    PumpMessagesFor(20ms);
  }
}

// A top-level window titled exactly caption, or null (FindWindowA).
HWND FindTopLevel(const std::string& caption);

// A Unix command line of the machine, run by /bin/sh.
class UnixProcess {
 public:
  explicit UnixProcess(const std::string& commandLine);
  ~UnixProcess();
  UnixProcess(const UnixProcess&) = delete;
  UnixProcess& operator=(const UnixProcess&) = delete;
  // Its exit status once it has ended within the time; nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  std::string status_;  // the file that receives the exit status
};

// Runs a Unix command line and waits for it to end.
void RunUnix(const std::string& commandLine);

// A key press and release through XTest, as a user's keyboard makes it.
void PressKey(const std::string& key);

// The X server's root window as the screen shows it.
std::optional<Image> Screenshot();

// Half a second of a 440 Hz tone as a WAV file: 16-bit mono PCM at 22050 Hz.
std::string ToneWav();

// The whole file, empty when it cannot be read.
std::string ReadAll(const std::string& path);

// How Wine's trace writes a path: every backslash doubled.
std::string AsTraced(const std::string& path);

// The Unix path of a path on Wine's Z: drive ("Z:\a\b" is "/a/b").
std::string UnixPath(const std::string& windowsPath);

}  // namespace veloria::wine
