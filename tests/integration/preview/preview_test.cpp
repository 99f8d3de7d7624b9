// Preview mode for real: the program embeds its form into a window that the test makes, as the
// display-settings page would, and ends when that window goes.
// GoogleTest before Xlib: Xlib defines None as a macro.
#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/image.h"
#include "tests/support/process.h"
#include "tests/support/screen_capture.h"
#include "tests/support/xvfb_server.h"

namespace veloria {
namespace {

using namespace std::chrono_literals;

constexpr unsigned long kHostColour = 0xFFFFFF;  // what shows where the preview does not cover

// The preview picture as gdk-pixbuf decodes the file that the program embeds.
Image PreviewPicture() {
  // A file that cannot be read gives an empty image, so the size assertions in the test fail
  // before any pixel is compared.
  GError* error = nullptr;
  GdkPixbuf* read = gdk_pixbuf_new_from_file(VELORIA_SOURCE_DIR "/assets/preview.jpg", &error);
  if (!read) return {};
  Image image(gdk_pixbuf_get_width(read), gdk_pixbuf_get_height(read));
  // Rows are addressed by the stride, not by width times channels, because gdk-pixbuf may pad
  // them; a fourth, alpha channel would be stepped over by the channel count.
  const int channels = gdk_pixbuf_get_n_channels(read), stride = gdk_pixbuf_get_rowstride(read);
  const guchar* pixels = gdk_pixbuf_read_pixels(read);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) image.at(x, y)[c] = pixels[y * stride + x * channels + c];
  g_object_unref(read);
  return image;
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.running()) << "Xvfb did not start"; }

  // The test places the host at 300, 200 with no border, so its pixels start exactly there on the
  // root window; the capture in the picture test reads from the same point and must change with
  // it.
  Window MakeHost(int width, int height) {
    Display* d = x_.display();
    const Window host = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 200, static_cast<unsigned>(width),
                                            static_cast<unsigned>(height), 0, 0, kHostColour);
    XSelectInput(d, host, SubstructureNotifyMask);
    XMapWindow(d, host);
    // The server must know the window before its id goes to another process, which talks to the
    // server over a connection of its own.
    XSync(d, False);
    return host;
  }
  // The program's form inside the host window, once it is mapped there.
  bool FormShownIn(Window host) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    bool shown = false;
    if (XQueryTree(x_.display(), host, &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        if (XGetWindowAttributes(x_.display(), children[i], &attributes) && attributes.map_state == IsViewable &&
            XFetchName(x_.display(), children[i], &name) && name) {
          // The loop goes on after a match, so each name that Xlib allocated is freed.
          shown = shown || std::string(name) == "Preview Window";
          XFree(name);
        }
      }
      if (children) XFree(children);
    }
    return shown;
  }
  std::string Id(Window window) { return std::to_string(window); }

  // GoogleTest builds a new fixture for each test, so each one has its own server and no windows
  // of an earlier test.
  testing::XvfbServer x_;
};

TEST_F(Preview, ShowsThePictureAtItsOwnSizeFromTheTopLeftCornerOnBlack) {
  const Image picture = PreviewPicture();
  ASSERT_EQ(picture.width, 152);
  ASSERT_EQ(picture.height, 112);
  // The sizes cover an exact fit, a larger host and a smaller one. At 200x150, 152 * 112 = 17024
  // pixels must match the picture and the other 12976 be black; at 100x80 all 8000 are compared
  // with the picture's top-left part and none is left to be black.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{152, 112}, {200, 150}, {100, 80}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Window host = MakeHost(width, height);
    testing::Process preview(VELORIA_PROGRAM, {"/p", Id(host)});
    ASSERT_TRUE(testing::Eventually([&] { return FormShownIn(host); }, 5s));
    // A mapped form need not have been painted yet, so it gets a moment before the capture.
    std::this_thread::sleep_for(200ms);
    XSync(x_.display(), False);
    const auto shot = testing::Capture(x_.display(), DefaultRootWindow(x_.display()), 300, 200, width, height);
    ASSERT_TRUE(shot);

    long difference = 0, pictured = 0, notBlack = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = shot->at(x, y);
        if (x < picture.width && y < picture.height) {
          ++pictured;
          for (int c = 0; c < 3; ++c) difference += std::abs(p[c] - picture.at(x, y)[c]);
        } else {
          notBlack += p[0] || p[1] || p[2];
        }
      }
    // This is the mean difference per channel value, so two JPEG decoders may round differently:
    // at 152x112 the sum may reach 2 * 51072 = 102144.
    EXPECT_LE(difference / (pictured * 3.0), 2.0) << "the picture, unstretched, from the top-left corner";
    EXPECT_EQ(notBlack, 0) << "black beyond the picture";

    // Destroying the host destroys its child windows too, so the program loses its form without
    // being sent a signal.
    XDestroyWindow(x_.display(), host);
    XSync(x_.display(), False);
    EXPECT_EQ(preview.WaitForExit(5s), 0) << "ends when its window goes with the parent";
  }
}

// Each program starts while the earlier ones still run, and each gets its id in another form: a
// separate decimal argument, decimal joined to /p by a colon, and hexadecimal, where 2097153 would
// be 0x200001.
TEST_F(Preview, SeveralPreviewsRunSideBySideTheIdInDecimalOrAsXToolsPrintIt) {
  const Window first = MakeHost(152, 112), second = MakeHost(152, 112), third = MakeHost(152, 112);
  testing::Process a(VELORIA_PROGRAM, {"/p", Id(first)});
  ASSERT_TRUE(testing::Eventually([&] { return FormShownIn(first); }, 5s));
  testing::Process b(VELORIA_PROGRAM, {"/p:" + Id(second)});
  ASSERT_TRUE(testing::Eventually([&] { return FormShownIn(second); }, 5s));
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", third);  // as xwininfo prints it
  testing::Process c(VELORIA_PROGRAM, {"/p", hex});
  ASSERT_TRUE(testing::Eventually([&] { return FormShownIn(third); }, 5s)) << hex;
  EXPECT_TRUE(a.Running());
  for (Window host : {first, second, third}) XDestroyWindow(x_.display(), host);
  XSync(x_.display(), False);
  EXPECT_EQ(a.WaitForExit(5s), 0);
  EXPECT_EQ(b.WaitForExit(5s), 0);
  EXPECT_EQ(c.WaitForExit(5s), 0);
}

// The four cases are a missing id, zero (None in X), a number that belongs to no window, and text
// that is no number. All must end with status 0, as a normal preview does.
TEST_F(Preview, AHandleThatNamesNoWindowEndsItAtOnce) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"/p"}, {"/p", "0"}, {"/p", "12345678"}, {"/p", "abc"}}) {
    testing::Process preview(VELORIA_PROGRAM, arguments);
    EXPECT_EQ(preview.WaitForExit(5s), 0) << arguments.back();
  }
}

}  // namespace
}  // namespace veloria
