/*
 * Starts programs with fork and exec and follows them by polling. Running() collects the exit
 * status without blocking and keeps it in status_; WaitForExit(), Signal() and the destructor all
 * go through it, so a process already collected there is not signalled again.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace veloria::testing {

int MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

Process::Process(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingDirectory, const std::string& outputFile) {
  // Made before the fork: the child of a threaded process may not allocate.
  std::vector<char*> argv;
  // Two more than the arguments: the program's name in front and the null pointer that execv needs
  // at the end.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // _exit() leaves the parent's copied stdio buffers and exit handlers alone. 126 means the
    // setup failed, 127 that execv did.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
    if (!outputFile.empty()) {
      const int output = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (output < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0) _exit(126);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
}

Process::~Process() {
  if (Running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> Process::WaitForExit(std::chrono::milliseconds timeout) {
  Eventually([this] { return !Running(); }, timeout);
  return status_;
}

bool Process::Running() {
  // waitpid() hands out a status once, so later calls rely on the stored one. A failed fork leaves
  // -1, which waitpid() would take as any child.
  if (status_ || pid_ <= 0) return false;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
  // A program ended by SIGKILL (9) gives 137.
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return false;
}

void Process::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

std::string CopyIntoNewFolder(const std::string& file, const std::string& folderName) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side apart.
  const fs::path folder = fs::temp_directory_path() / (folderName + "-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path copy = folder / fs::path(file).filename();
  fs::copy_file(file, copy);
  return copy.string();
}

std::string OutputOf(const std::string& command, int& status) {
  status = -1;
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return {};
  std::string text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  const int result = pclose(out);
  if (result != -1 && WIFEXITED(result)) status = WEXITSTATUS(result);
  return text;
}

}  // namespace veloria::testing
