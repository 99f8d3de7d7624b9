// The GTK settings form on a virtual X server: each pointer event on a control reaches the one
// event of SettingsFormEvents or ButtonEvents that stands for it, with the control's index.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialog/veloria_p.h"
#include "platform/gtk/gtk_settings_form.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

using Seen = std::vector<std::string>;

// Writes form events down as lines in a list shared with RecordingButton, so the order across both
// is kept. The test's timer counts these lines to tell that a step has arrived, so FormResize adds
// none: a stray line would let the next step go too early.
class RecordingForm final : public SettingsFormEvents {
 public:
  explicit RecordingForm(Seen& seen) : seen_(seen) {}
  void MarkMouseDown(int index, int button, int, float, float) override { Note("mark", index, button); }
  void MarkCaptionMouseDown(int index, int button, int, float, float) override { Note("caption", index, button); }
  void LightsChange() override { seen_.push_back("lights"); }
  void LinkClick() override { seen_.push_back("link"); }
  void FormResize() override {}
  void CloseRequest() override { seen_.push_back("close"); }

 private:
  void Note(const char* what, int index, int button) {
    seen_.push_back(std::string(what) + " " + std::to_string(index) + " button " + std::to_string(button));
  }
  Seen& seen_;
};

// MouseMove adds no line because a pointer motion is sent before each press, and the line would
// pass for the step's answer.
class RecordingButton final : public ButtonEvents {
 public:
  explicit RecordingButton(Seen& seen) : seen_(seen) {}
  void MouseDown(int button, int, float, float) override { seen_.push_back("down " + std::to_string(button)); }
  void MouseMove(int, int, float, float) override {}
  void MouseUp(int button, int, float, float) override { seen_.push_back("up " + std::to_string(button)); }
  void GotFocus() override {}
  void LostFocus() override {}
  void Resize() override {}

 private:
  Seen& seen_;
};

// One pointer action on the shown form, and the event it must bring.
struct Step {
  FormPlace at;  // on the form's client area
  unsigned button;
  // When false the button stays held, so no "up" line follows the "down".
  bool release;
  std::string expected;
};

// Turns a place inside the panel into one on the form: a panel at x 20, a control at x 8 and dx 4
// give 32.
FormPlace InPanel(const SettingsFormDesign& d, const FormPlace& p, int dx, int dy) {
  return {d.panel.x + p.x + dx, d.panel.y + p.y + dy, 0, 0};
}

TEST(GtkSettingsFormOnX, EachPointerEventReachesItsHandler) {
  testing::XvfbServer x;
  ASSERT_TRUE(x.running()) << "Xvfb did not start";
  // Must come before gtk_init_check, which opens the display that DISPLAY names.
  setenv("DISPLAY", x.name().c_str(), 1);
  setenv("NO_AT_BRIDGE", "1", 1);  // no accessibility bus: the test's Xvfb has none
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

  const SettingsFormDesign d = Veloria_P::FormDesign();
  Seen seen;
  RecordingForm events(seen);
  RecordingButton button(seen);
  GtkSettingsForm form(d);
  form.SetEvents(&events);
  form.Face(DialogButton::Set).SetEvents(&button);
  form.Move(0, 0);

  // The press without a release stands last, since button 1 is still down after it and could not
  // be pressed anew.
  const std::vector<Step> steps{
      {InPanel(d, d.marks[0], 4, 4), 1, true, "mark 0 button 1"},
      {InPanel(d, d.marks[2], 4, 4), 3, true, "mark 2 button 2"},  // the right button is the toolkit's 2
      {InPanel(d, d.markLabels[1], 3, 3), 1, true, "caption 1 button 1"},
      {InPanel(d, d.markLabels[2], 3, 3), 1, true, "caption 2 button 1"},
      {InPanel(d, d.lights, d.lights.width / 2, 3), 1, true, "lights"},
      {{d.link.x + 3, d.link.y + 3, 0, 0}, 1, true, "link"},
      {{d.setButton.x + 10, d.setButton.y + 10, 0, 0}, 1, false, "down 1"},
  };
  struct Run {
    GtkSettingsForm& form;
    Display* display;
    const std::vector<Step>& steps;
    Seen& seen;
    size_t next = 0, expected = 0;
    std::chrono::steady_clock::time_point limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool closeSent = false;
  } run{form, x.display(), steps, seen};

  // Each step is sent once the one before it has arrived; at the end the close box.
  g_timeout_add(10, +[](gpointer data) -> gboolean {
    auto& r = *static_cast<Run*>(data);
    auto* window = reinterpret_cast<GdkWindow*>(r.form.Handle());
    // A step whose event never comes must not hang the modal loop: past the limit the form closes
    // and the comparison below shows what is missing.
    if (std::chrono::steady_clock::now() > r.limit) {
      r.form.Close();
      return G_SOURCE_REMOVE;
    }
    // After three steps expected is 3, so the fourth waits until three lines are there. A window
    // not yet viewable gets no pointer events.
    if (!gdk_window_is_viewable(window) || r.seen.size() < r.expected) return G_SOURCE_CONTINUE;
    if (r.next == r.steps.size()) {
      if (r.closeSent) return G_SOURCE_CONTINUE;
      r.closeSent = true;
      GdkEvent* close = gdk_event_new(GDK_DELETE);
      // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
      close->any.window = GDK_WINDOW(g_object_ref(window));
      gtk_main_do_event(close);
      gdk_event_free(close);
      // The recorder's CloseRequest only notes the event, so the form is closed here.
      r.form.Close();
      return G_SOURCE_REMOVE;
    }
    const Step& step = r.steps[r.next++];
    ++r.expected;
    int left = 0, top = 0;
    // XTest takes places on the screen, so the window's origin is added to the step's place.
    gdk_window_get_origin(window, &left, &top);
    XTestFakeMotionEvent(r.display, -1, left + step.at.x, top + step.at.y, CurrentTime);
    XTestFakeButtonEvent(r.display, step.button, True, CurrentTime);
    if (step.release) XTestFakeButtonEvent(r.display, step.button, False, CurrentTime);
    // Nothing waits for a reply on this connection, so without the flush the events could stay in
    // Xlib's buffer.
    XFlush(r.display);
    return G_SOURCE_CONTINUE;
  }, &run);
  form.ShowModal();

  Seen expected;
  for (const Step& step : steps) expected.push_back(step.expected);
  expected.push_back("close");
  // Compares the whole list, so an extra, doubled or misplaced event fails as a missing one does.
  EXPECT_EQ(seen, expected);
  form.SetEvents(nullptr);
  form.Face(DialogButton::Set).SetEvents(nullptr);
}

}  // namespace
}  // namespace veloria
