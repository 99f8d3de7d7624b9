/*
 * Runs a GStreamer pipeline on a thread of its own, so that slow state changes and seeks never
 * hold up the caller. Play and the destructor queue requests and wake the thread through the bus;
 * Failed and Position read values the thread leaves under the mutex. Each round of the thread
 * handles at most one bus message, carries out the queued requests, restarts a lost sound output
 * when due and publishes the position. MakePcmPipeline supplies a builder that links a PCM feed to
 * a sink.
 */
#include "platform/gst/gst_pipeline.h"

#include <chrono>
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
// The pause between losing the sound output and trying it again, so a missing output is not
// retried in a tight loop.
constexpr auto kRecoveryDelay = std::chrono::milliseconds(500);

enum class Request { Play, Quit };

// An error may come from an element nested in the sink, such as the one autoaudiosink chose, so
// ancestors count too. A null element contains nothing.
bool Within(GstObject* object, GstElement* element) {
  return element && (object == GST_OBJECT(element) || gst_object_has_as_ancestor(object, GST_OBJECT(element)));
}

// The factory of the element that really takes the sound (inside autoaudiosink, the one it chose).
std::string LeafSinkKind(GstElement* sink) {
  if (!GST_IS_BIN(sink)) {
    GstElementFactory* factory = gst_element_get_factory(sink);
    return factory ? GST_OBJECT_NAME(factory) : "";
  }
  // Follows the first sink of each bin down to a plain element; a bin without one gives an empty
  // name.
  std::string kind;
  GstIterator* sinks = gst_bin_iterate_sinks(GST_BIN(sink));
  GValue item = G_VALUE_INIT;
  if (gst_iterator_next(sinks, &item) == GST_ITERATOR_OK) kind = LeafSinkKind(GST_ELEMENT(g_value_get_object(&item)));
  g_value_unset(&item);
  gst_iterator_free(sinks);
  return kind;
}

}  // namespace

// Held by both the Pipeline and its detached thread, so it lives until the later of the two lets
// go. The mutex guards the fields from built to position; failed is written by the thread alone.
struct Pipeline::Shared {
  GstElement* pipeline = gst_pipeline_new(nullptr);
  Builder build;

  mutable std::mutex mutex;
  std::condition_variable builtChanged;
  bool built = false;  // the builder has run
  std::deque<std::pair<Request, std::optional<GstClockTime>>> requests;
  bool failed = false;
  // Seeks posted but not yet carried out. While there are some, the position read from the stream
  // is stale and is not published.
  int seeksPending = 0;
  std::optional<GstClockTime> position;

  // Only the pipeline's thread uses these.
  GstElement* source = nullptr;
  GstElement* sink = nullptr;
  bool playing = false;
  std::string sinkKind;
  // When to restart after losing the output; empty when no recovery is due.
  std::optional<Clock::time_point> recoverAt;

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
    // Drops what the builder captured, now that it has run.
    build = nullptr;
    {
      std::lock_guard lock(mutex);
      if (elements)
        std::tie(source, sink) = *elements;
      else
        failed = true;
      // Set after a failed build too, since the destructor waits for it and would otherwise never
      // return.
      built = true;
      builtChanged.notify_all();
    }
    GstBus* bus = gst_element_get_bus(pipeline);
    for (bool going = true; going;) {
      if (GstMessage* message = gst_bus_timed_pop_filtered(
              bus, kTick,
              static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_APPLICATION))) {
        Handle(message);
        gst_message_unref(message);
      }
      going = CarryOutRequests();
      if (going) {
        RecoverWhenDue();
        PublishPosition();
      }
    }
    gst_object_unref(bus);
    // GStreamer requires the NULL state before the last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }

  void Handle(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_ASYNC_DONE: {
        // The output has settled by now, so the element autoaudiosink chose can be named. The
        // first name found is the one later restarts try to get back to.
        const std::string kind = LeafSinkKind(sink);
        if (sinkKind.empty()) sinkKind = kind;
        // Still on a stand-in output while the one first found is away: try again soon.
        if (kind != sinkKind && playing) recoverAt = Clock::now() + kRecoveryDelay;
        break;
      }
      case GST_MESSAGE_ERROR: {
        // Losing the output during play is treated as passing and leads to a restart. An error
        // from elsewhere, or before the first play, marks the pipeline failed until the next Play.
        if (Within(GST_MESSAGE_SRC(message), sink) && playing) {
          recoverAt = Clock::now() + kRecoveryDelay;
          break;
        }
        std::lock_guard lock(mutex);
        failed = true;
        break;
      }
      default:
        break;
    }
  }

  // Carries out requests in the order posted, without holding the mutex during the slow work.
  // False means quit, and whatever is queued behind it is dropped.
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
      if (!source) continue;  // never built
      if (failed || recoverAt) Restart();
      StartAt(from);
      std::lock_guard lock(mutex);
      // Counted down only after the seek, so the old place cannot overwrite the target in between.
      if (from) --seeksPending;
    }
  }

  // From the start of the pipeline again: a failed medium is read anew, a sound output found anew.
  void Restart() {
    // Going through NULL makes the elements release and reopen their resources. It leaves the
    // pipeline stopped, so a StartAt must follow.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    recoverAt.reset();
    std::lock_guard lock(mutex);
    failed = false;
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

  void RecoverWhenDue() {
    if (!recoverAt || Clock::now() < *recoverAt || !playing) return;
    std::optional<GstClockTime> at;
    {
      std::lock_guard lock(mutex);
      // PublishPosition holds the position still while recovery is due, so this is the last place
      // known before the loss: lost at 12 s, play resumes at 12 s.
      at = position;
    }
    Restart();
    StartAt(at.value_or(0));
  }

  void PublishPosition() {
    gint64 now = 0;
    const bool known = source && gst_element_query_position(source, GST_FORMAT_TIME, &now) && now >= 0;
    std::lock_guard lock(mutex);
    if (known && seeksPending == 0 && !recoverAt) position = static_cast<GstClockTime>(now);
  }
};

Pipeline::Pipeline(Builder build) : shared_(std::make_shared<Shared>()) {
  shared_->build = std::move(build);
  // The thread takes its own reference, so it may finish after the Pipeline is gone.
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

// Waits for the builder, which makes elements but asks no sound server anything, so that nothing
// the builder uses (the sink factory) is called after its owner is gone.
Pipeline::~Pipeline() {
  {
    std::unique_lock lock(shared_->mutex);
    shared_->builtChanged.wait(lock, [&] { return shared_->built; });
  }
  // Only asks for the end; the thread stops and frees the pipeline by itself.
  shared_->Post(Request::Quit);
}

void Pipeline::Play(std::optional<GstClockTime> from) { shared_->Post(Request::Play, from); }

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
                                          const AudioSinkFactory& sink) {
  return std::make_unique<Pipeline>(
      [format, feed = std::move(feed), sink](GstBin* pipeline) -> std::optional<std::pair<GstElement*, GstElement*>> {
        GstElement* source = MakePcmSource(format, feed);
        GstElement* output = sink();
        const std::initializer_list<GstElement*> elements = {source, gst_element_factory_make("audioconvert", nullptr),
                                                             gst_element_factory_make("audioresample", nullptr), output};
        bool whole = true;
        // Adds what could be made even when another element is missing, so that the bin owns it
        // and frees it with the pipeline.
        for (GstElement* element : elements) {
          if (element)
            gst_bin_add(pipeline, element);
          else
            whole = false;
        }
        GstElement* previous = nullptr;
        for (GstElement* element : elements) {
          if (!whole) break;
          // Links each element to the one before: source, audioconvert, audioresample, output. One
          // refused link fails the build.
          if (previous && !gst_element_link(previous, element)) whole = false;
          previous = element;
        }
        if (!whole) return std::nullopt;
        // The order matters: the first is asked for the position, the second tells output errors
        // from others.
        return std::pair(source, output);
      });
}

}  // namespace veloria::gst
