// A PulseAudio server of the test's own (a null sink named "null", its own runtime folder and
// socket), which this process and the programs it starts reach through PULSE_SERVER, and a
// recording of what reaches the null sink (parec on its monitor).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace veloria::testing {

class PulseServer {
 public:
  PulseServer();  // started and answering, or not running()
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool running() const { return pid_ > 0; }
  void Stop();      // SIGSTOP: the server hangs, its socket stays
  void Continue();  // SIGCONT
  void Kill();      // SIGKILL, as a crash: its clients lose their connections
  // A new server, answering on a socket of its own that PULSE_SERVER does not name yet, so that the
  // test can make it ready (a recording) before the clients find it; true once it answers.
  bool Start();
  void Publish();  // its socket where PULSE_SERVER names it

  // Where the server answers now, for a client of the test's own.
  const std::string& Socket() const { return listening_; }

 private:
  std::string folder_;
  std::string socket_;     // the one PULSE_SERVER names
  std::string listening_;  // the one the server listens on
  pid_t pid_ = -1;
};

// What the null sink plays, from the moment the recording flows: the left channel of 16-bit stereo
// at 44.1 kHz, silence included, so that time in the recording is time at the sink. A new null sink
// renders its first two seconds at once; the recording is made only when its first samples came,
// and from then on the sink renders in pieces of 10 ms.
class SinkRecording {
 public:
  explicit SinkRecording(const PulseServer& server);
  ~SinkRecording();
  SinkRecording(const SinkRecording&) = delete;
  SinkRecording& operator=(const SinkRecording&) = delete;

  std::vector<std::int16_t> Samples() const;
  std::size_t Count() const;

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
};

}  // namespace veloria::testing
