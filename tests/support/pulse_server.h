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
  bool Start();     // a new server on the same socket; true once it answers

 private:
  std::string folder_;
  std::string socket_;
  pid_t pid_ = -1;
};

// What the null sink plays, from the moment it is made: the left channel of 16-bit stereo at
// 44.1 kHz, silence included, so that time in the recording is time at the sink.
class SinkRecording {
 public:
  SinkRecording();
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
