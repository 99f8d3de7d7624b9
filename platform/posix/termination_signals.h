// SIGTERM and SIGINT, the way a screensaver daemon or a terminal stops the program, and SIGHUP and
// SIGQUIT (the terminal closed, the quit key): the signal handler only marks the request and
// wakes the event loop, which acts on it.
#pragma once

namespace veloria {

class TerminationSignals {
 public:
  TerminationSignals();  // installs the handlers (once per process)
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // A descriptor that becomes readable when a signal has come.
  int WakeDescriptor() const;
  // True once for every arrival (several signals before a look count as one).
  bool TakeRequest();
};

}  // namespace veloria
