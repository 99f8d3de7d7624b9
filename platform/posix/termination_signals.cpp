/*
 * Turns termination signals into a process-wide flag and a pipe byte, so the handler does only
 * async-signal-safe work.
 */
#include "platform/posix/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <initializer_list>

namespace veloria {
namespace {

volatile std::sig_atomic_t requested = 0;
int wakePipe[2] = {-1, -1};

extern "C" void OnTerminationSignal(int) {
  requested = 1;
  const char byte = 1;
  if (wakePipe[1] >= 0) {
    [[maybe_unused]] const auto written = write(wakePipe[1], &byte, 1);
  }
}

}  // namespace

TerminationSignals::TerminationSignals() {
  if (wakePipe[0] >= 0) return;
  // Non-blocking at both ends: a full pipe cannot stall the handler, and TakeRequest's drain ends
  // once the pipe is empty.
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

int TerminationSignals::WakeDescriptor() const { return wakePipe[0]; }

bool TerminationSignals::TakeRequest() {
  if (!requested) return false;
  requested = 0;
  char drain[64];
  // With 70 bytes waiting, two reads take 64 and 6, and the third returns -1 and ends the loop.
  while (wakePipe[0] >= 0 && read(wakePipe[0], drain, sizeof drain) > 0) {
  }
  return true;
}

}  // namespace veloria
