// A few threads that share the rows of a frame. Each run splits its bands into one stretch a
// thread, the same stretch for the same thread run after run and frame after frame, so that a
// thread finds the rows it drew and sampled last in its own caches; a thread done with its stretch
// takes bands from the far end of another's. A frame uses only as many threads as it needs to be
// drawn within its budget, a share of the display's refresh period: waking threads costs CPU time
// of its own (and moves the rows between cores), and a frame that fewer threads draw in time gains
// nothing from more. A frame over the budget adds threads for the next; after kFramesBeforeFewer
// frames in time that fewer threads would have drawn in time too, the fewer are used. What the
// caller's thread does alone between runs (a frame's serial part) takes as long on any number.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace veloria::soft {

using std::chrono::nanoseconds;

// How many helper threads the next frame wakes.
struct ThreadPlan {
  int helpers = 0;
  int framesInTime = 0;    // in a row, that fewer threads would have drawn in time
  int neededInStreak = 0;  // the most threads that one of those frames needed
};

inline constexpr int kFramesBeforeFewer = 30;
inline constexpr int kUnreportedRefreshHz = 60;  // displays that report no rate are taken as this

// The time that drawing a frame may take at that refresh rate (0 or less: not reported), leaving
// the rest of the period to what the frame does besides (the scene's passes, stretch, present).
nanoseconds DrawBudget(int refreshHz);

// The time a frame took from its first run's start to its last's end, and of that the runs'.
struct FrameTime {
  nanoseconds whole, shared;
};

// The plan after a frame drawn under plan, within budget; at most `most` helpers. The runs'
// threads are taken to share their time evenly, which is the least time fewer would take.
ThreadPlan NextPlan(ThreadPlan plan, FrameTime frame, nanoseconds budget, int most);

class BandWorkers {
 public:
  // threads counts the caller's: 1 runs everything on the caller's thread.
  BandWorkers(int threads, nanoseconds budget);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  // Calls job(band) once for each band 0 to bands - 1, in any order and on any of the threads, and
  // ends the frame: the threads of the next are planned by the time from its first part to now.
  void Run(int bands, const std::function<void(int band)>& job);
  // The same, as a part of the frame that the next Run ends.
  void RunPart(int bands, const std::function<void(int band)>& job);

  int PlannedHelpers() const { return plan_.helpers; }

 private:
  // The bands of one thread's stretch not yet taken: its own from the front, others' from the back.
  struct Stretch {
    int next = 0, end = 0;
  };
  struct Helper {
    std::condition_variable wake;
    bool woken = false;
    std::thread thread;
  };

  void Work(int stretch);
  void TakeBands(int stretch);
  bool TakeBand(int stretch, int& band);  // under the lock
  void RunBands(int bands, const std::function<void(int band)>& job);

  const nanoseconds budget_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::mutex mutex_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  std::vector<Stretch> stretches_;  // one a thread of the run, the caller's first
  int unfinished_ = 0;
  ThreadPlan plan_;
  std::optional<std::chrono::steady_clock::time_point> frameStart_;
  nanoseconds shared_{};  // of the runs of the frame so far
  bool stop_ = false;
};

}  // namespace veloria::soft
