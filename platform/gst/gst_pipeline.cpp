#include "platform/gst/gst_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace veloria::gst {
namespace {

using Clock = std::chrono::steady_clock;

// How long the pipeline's own thread waits for a state change it needs before it goes on.
constexpr GstClockTime kStateTimeout = 10 * GST_SECOND;
// How often the pipeline's thread reads the position when nothing else happens.
constexpr GstClockTime kTick = 20 * GST_MSECOND;
// After a failed output: the first try, each later one this much longer, up to the longest.
constexpr auto kRetryStep = std::chrono::milliseconds(500);
constexpr auto kLongestRetry = std::chrono::milliseconds(1500);

enum class Request { Play, Quit };

// An error may come from an element nested in the sink, such as the one autoaudiosink chose, so
// ancestors count too. A null element contains nothing.
bool Within(GstObject* object, GstElement* element) {
  return element && (object == GST_OBJECT(element) || gst_object_has_as_ancestor(object, GST_OBJECT(element)));
}

}  // namespace

struct Pipeline::Shared {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  Builder build;
  AudioOutputs outputs;

  mutable std::mutex mutex;
  std::condition_variable changed;
  bool built = false;  // the builder has run
  std::deque<std::pair<Request, std::optional<GstClockTime>>> requests;
  bool failed = false;
  bool endPlayed = false;
  // Seeks posted but not yet carried out. While there are some, the position read from the stream
  // is stale and is not published.
  int seeksPending = 0;
  std::optional<GstClockTime> position;

  // Only the pipeline's thread uses these.
  GstElement* source = nullptr;
  GstElement* tail = nullptr;  // the element the output follows
  GstElement* sink = nullptr;
  bool desktop = false;        // the sink is the desktop's output, chosen here
  std::string kind, firstKind;  // of the desktop output now, and of the one first opened
  bool playing = false;
  bool outputLost = false;  // the sink failed
  std::optional<Clock::time_point> retryAt;
  int retries = 0;

  void Post(Request request, std::optional<GstClockTime> from = std::nullopt) {
    {
      std::lock_guard lock(mutex);
      requests.emplace_back(request, from);
      if (from) {
        ++seeksPending;
        // Position() reports the target at once, before the thread has done the seek.
        position = from;
      }
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    // Ends the thread's wait on the bus early; otherwise the request could sit for a whole tick.
    gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty("veloria-wake")));
    gst_object_unref(bus);
  }

  void Run() {
    const auto elements = build(GST_BIN(pipeline));
    build = nullptr;
    bool whole = elements.has_value();
    if (whole) std::tie(source, tail) = *elements;
    if (whole && outputs.sink) whole = UseSink(outputs.sink());
    outputs.sink = nullptr;  // its owner may go once the pipeline is built
    {
      std::lock_guard lock(mutex);
      failed = !whole;
      built = true;
      changed.notify_all();
    }
    if (whole && !sink) {
      desktop = true;
      OpenDesktop();
      firstKind = kind;
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    for (bool going = true; going;) {
      if (GstMessage* message = gst_bus_timed_pop_filtered(
              bus, kTick,
              static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_APPLICATION))) {
        Handle(message);
        gst_message_unref(message);
      }
      going = CarryOutRequests();
      if (going) {
        RetryWhenDue();
        PublishPosition();
      }
    }
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }

  // The element takes the place of the sink, linked after the tail; the pipeline is not playing.
  bool UseSink(GstElement* element) {
    if (sink) {
      gst_element_unlink(tail, sink);
      gst_bin_remove(GST_BIN(pipeline), sink);
      sink = nullptr;
    }
    if (!element) return false;
    gst_bin_add(GST_BIN(pipeline), element);
    sink = element;
    return gst_element_link(tail, sink);
  }

  void OpenDesktop() {
    AudioOutput output = OpenDesktopOutput(outputs.watch);
    kind = output.kind;
    if (!UseSink(output.element)) {
      std::lock_guard lock(mutex);
      failed = true;
    }
  }

  void Handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS: {
        std::lock_guard lock(mutex);
        endPlayed = true;
        changed.notify_all();
        break;
      }
      case GST_MESSAGE_ERROR: {
        if (Within(GST_MESSAGE_SRC(message), sink) && playing) {
          if (!outputLost) RetryLater();
          outputLost = true;
          break;
        }
        std::lock_guard lock(mutex);
        failed = true;
        changed.notify_all();
        break;
      }
      default:
        break;
    }
  }

  void RetryLater() {
    retryAt = Clock::now() + std::min(kRetryStep * (retries + 1), kLongestRetry);
    ++retries;
  }

  bool CarryOutRequests() {
    for (;;) {
      Request request;
      std::optional<GstClockTime> from;
      {
        std::lock_guard lock(mutex);
        if (requests.empty()) return true;
        std::tie(request, from) = requests.front();
        requests.pop_front();
      }
      if (request == Request::Quit) return false;
      if (!sink) continue;  // never built
      if (Failed() || outputLost) Restart();
      StartAt(from);
      std::lock_guard lock(mutex);
      if (from) --seeksPending;
    }
  }

  bool Failed() const {
    std::lock_guard lock(mutex);
    return failed;
  }

  // From the start of the pipeline again: a failed medium is read anew, a failed desktop output
  // opened anew (the first that opens now).
  void Restart() {
    gst_element_set_state(pipeline, GST_STATE_NULL);
    if (outputLost && desktop) OpenDesktop();
    outputLost = false;
    retryAt.reset();
    if (desktop && kind != firstKind) {
      RetryLater();  // on a stand-in: look for the first output again
    } else if (desktop) {
      retries = 0;
    }
    std::lock_guard lock(mutex);
    failed = !sink;
  }

  // Without a place, play goes on from where the pipeline stands, which after a Restart is the
  // beginning.
  void StartAt(std::optional<GstClockTime> from) {
    if (from) {
      gst_element_set_state(pipeline, GST_STATE_PAUSED);
      // A seek needs a pipeline that has prerolled, so the pause must be complete first. The
      // second wait lets the flushed pipeline fill again before it plays.
      gst_element_get_state(pipeline, nullptr, nullptr, kStateTimeout);
      gst_element_seek_simple(pipeline, GST_FORMAT_TIME,
                              static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                              static_cast<gint64>(*from));
      gst_element_get_state(pipeline, nullptr, nullptr, kStateTimeout);
    }
    playing = true;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
  }

  void RetryWhenDue() {
    if (!retryAt || Clock::now() < *retryAt || !playing) return;
    std::optional<GstClockTime> at;
    {
      std::lock_guard lock(mutex);
      at = position;
    }
    if (!outputLost) {
      // On a stand-in: the first output is taken up again only once it opens.
      AudioOutput back = OpenAudioOutput(firstKind, outputs.watch);
      if (!back.element) {
        RetryLater();
        return;
      }
      gst_element_set_state(pipeline, GST_STATE_NULL);
      UseSink(back.element);
      kind = firstKind;
    }
    Restart();
    StartAt(at.value_or(0));
  }

  void PublishPosition() {
    gint64 now = 0;
    const bool known = source && gst_element_query_position(source, GST_FORMAT_TIME, &now) && now >= 0;
    std::lock_guard lock(mutex);
    if (known && seeksPending == 0 && !outputLost) position = static_cast<GstClockTime>(now);
  }
};

Pipeline::Pipeline(Builder build, AudioOutputs outputs) : shared_(std::make_shared<Shared>()) {
  shared_->build = std::move(build);
  shared_->outputs = std::move(outputs);
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

// Waits for the builder, which makes elements but asks no sound server anything, so that nothing
// the builder uses (the sink factory) is called after its owner is gone.
Pipeline::~Pipeline() {
  {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return shared_->built; });
  }
  shared_->Post(Request::Quit);
}

void Pipeline::Play(std::optional<GstClockTime> from) { shared_->Post(Request::Play, from); }

void Pipeline::AwaitEnd(std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_for(lock, limit, [&] { return shared_->endPlayed || shared_->failed; });
}

bool Pipeline::Failed() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->failed;
}

// Empty until a seek is posted or the source first reports a position.
std::optional<GstClockTime> Pipeline::Position() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->position;
}

std::unique_ptr<Pipeline> MakePcmPipeline(const PcmFormat& format, std::shared_ptr<PcmFeed> feed,
                                          const AudioOutputs& outputs) {
  return std::make_unique<Pipeline>(
      [format, feed = std::move(feed)](GstBin* pipeline) -> std::optional<std::pair<GstElement*, GstElement*>> {
        GstElement* source = MakePcmSource(format, feed);
        const std::initializer_list<GstElement*> elements = {source, gst_element_factory_make("audioconvert", nullptr),
                                                             gst_element_factory_make("audioresample", nullptr)};
        bool whole = true;
        for (GstElement* element : elements) {
          if (element)
            gst_bin_add(pipeline, element);
          else
            whole = false;
        }
        GstElement* previous = nullptr;
        for (GstElement* element : elements) {
          if (!whole) break;
          if (previous && !gst_element_link(previous, element)) whole = false;
          previous = element;
        }
        if (!whole) return std::nullopt;
        return std::pair(source, previous);
      },
      outputs);
}

}  // namespace veloria::gst
