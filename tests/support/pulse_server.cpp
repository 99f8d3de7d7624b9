/*
 * Runs a private PulseAudio server and records its null sink through parec, both child processes
 * started by Spawn(). Start() has the server listen under a side name and waits until it accepts a
 * connection; Publish() then renames that socket to the path in PULSE_SERVER. The constructor does
 * both, while a test that restarts the server can attach a SinkRecording in between. The
 * recording's reader thread fills samples_, which is shared under mutex_.
 */
#include "tests/support/pulse_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/process.h"

namespace veloria::testing {
namespace {

using namespace std::chrono_literals;

// A negative out sends standard output to /dev/null. dup2() clears close-on-exec on the copy, so a
// pipe end opened with O_CLOEXEC survives as descriptor 1.
pid_t Spawn(const std::vector<std::string>& arguments, int out) {
  // Made before the fork: the child of a threaded process may not allocate.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(out >= 0 ? out : devNull, 1);
    dup2(devNull, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The server has made its socket and accepts on it.
bool Answers(const std::string& socketPath) {
  const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(client);
  return connected;
}

}  // namespace

PulseServer::PulseServer() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veloria-pulse-XXXXXX").string();
  folder_ = mkdtemp(pattern.data());
  socket_ = folder_ + "/native";
  // The server's own files (runtime folder, cookie, state) and its clients' in the test's folder.
  setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
  // Set before Start(), because the server inherits this environment when it is spawned.
  setenv("HOME", folder_.c_str(), 1);
  setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
  if (Start()) Publish();
}

PulseServer::~PulseServer() {
  if (pid_ > 0) {
    kill(pid_, SIGCONT);
    Kill();
  }
  std::filesystem::remove_all(folder_);
}

bool PulseServer::Start() {
  std::filesystem::remove(socket_);
  listening_ = socket_ + ".new";
  std::filesystem::remove(listening_);
  pid_ = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                "--load=module-null-sink sink_name=null rate=44100 channels=2",
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + listening_},
               -1);
  if (Eventually([&] { return Answers(listening_); }, 10s)) return true;
  Kill();
  return false;
}

void PulseServer::Publish() {
  // A rename changes only the socket's name: the server goes on accepting on it, and clients
  // already connected stay connected.
  std::filesystem::rename(listening_, socket_);
  listening_ = socket_;
}

void PulseServer::Stop() { kill(pid_, SIGSTOP); }

void PulseServer::Continue() { kill(pid_, SIGCONT); }

void PulseServer::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

SinkRecording::SinkRecording(const PulseServer& server) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = Spawn({"parec", "--server=unix:" + server.Socket(), "--device=null.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                "--latency-msec=10"},
               fds[1]);
  // With this copy of the write end left open, read() would never report the end after parec is
  // gone, and the destructor's join would hang.
  close(fds[1]);
  pipe_ = fds[0];
  reader_ = std::thread([this] {
    std::uint8_t bytes[4096];
    std::size_t held = 0;
    for (;;) {
      const ssize_t got = read(pipe_, bytes + held, sizeof bytes - held);
      if (got <= 0) return;
      held += static_cast<std::size_t>(got);
      std::lock_guard lock(mutex_);
      std::size_t i = 0;
      // A frame is four bytes, left sample first, low byte first: 0x34 0x12 gives 0x1234. A read
      // of 10 bytes yields two samples, and the 2 bytes left over move to the front for the next
      // read.
      for (; i + 4 <= held; i += 4) samples_.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
      std::memmove(bytes, bytes + i, held - i);
      held -= i;
    }
  });
  // The monitor delivers silence too, so the first samples show that the recording runs.
  Eventually([&] { return Count() > 0; }, 10s);
}

SinkRecording::~SinkRecording() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Killing parec ends the reader's read(), so the join returns; the pipe is closed only when the
  // thread no longer uses it.
  if (reader_.joinable()) reader_.join();
  if (pipe_ >= 0) close(pipe_);
}

std::vector<std::int16_t> SinkRecording::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::size_t SinkRecording::Count() const {
  std::lock_guard lock(mutex_);
  return samples_.size();
}

}  // namespace veloria::testing
