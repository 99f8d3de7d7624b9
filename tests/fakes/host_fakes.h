// Fakes of the host window's platform: pictures in memory that really copy and draw pixels, forms
// that record what is done to them, the music.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image.h"
#include "music/background_music.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/surface.h"
#include "tests/fakes/fake_event_loop.h"

namespace veloria::testing {

struct StripCopy {
  int x, y, width, height;
  const Surface* source;
  int sourceX, sourceY;
  friend bool operator==(const StripCopy&, const StripCopy&) = default;
};

struct Line {
  int x0, y0, x1, y1;
  Colour colour;
  friend bool operator==(const Line&, const Line&) = default;
};

// A surface of real pixels (clipped like the platform's) that also records every call.
class ImageSurface final : public Surface {
 public:
  ImageSurface(int width, int height) : image(width, height) {}

  Image image;
  std::vector<StripCopy> copies;
  std::vector<Line> lines;
  std::vector<Line> frames;

  int Width() const override { return image.width; }
  int Height() const override { return image.height; }

  Colour Pixel(int x, int y) const {
    const std::uint8_t* p = image.at(x, y);
    return static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2];
  }
  void SetPixel(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    std::uint8_t* p = image.at(x, y);
    p[0] = static_cast<std::uint8_t>(colour >> 16);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour);
  }

  void CopyFrom(int x, int y, int width, int height, const Surface& source, int sourceX, int sourceY) override {
    copies.push_back({x, y, width, height, &source, sourceX, sourceY});
    const auto& from = dynamic_cast<const ImageSurface&>(source);
    const Image copyOfThis = &from == this ? image : Image();  // onto itself: read the pixels as they were
    const Image& before = &from == this ? copyOfThis : from.image;
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const int sx = sourceX + column, sy = sourceY + row;
        if (sx < 0 || sy < 0 || sx >= before.width || sy >= before.height) continue;
        const std::uint8_t* p = before.at(sx, sy);
        SetPixel(x + column, y + row, static_cast<Colour>(p[0]) << 16 | static_cast<Colour>(p[1]) << 8 | p[2]);
      }
  }
  void DrawLine(int x0, int y0, int x1, int y1, Colour colour) override {
    lines.push_back({x0, y0, x1, y1, colour});
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= steps; ++i) {
      const double t = steps ? static_cast<double>(i) / steps : 0;
      SetPixel(x0 + static_cast<int>(t * (x1 - x0) + 0.5), y0 + static_cast<int>(t * (y1 - y0) + 0.5), colour);
    }
  }
  void DrawFrame(int left, int top, int right, int bottom, Colour colour) override {
    frames.push_back({left, top, right, bottom, colour});
  }
};

class FakeForm final : public Form {
 public:
  FakeForm(std::string caption, std::vector<std::string>& log) : caption(std::move(caption)), log_(log) {}

  std::string caption;
  int x = -1, y = -1;
  std::unique_ptr<ImageSurface> canvas = std::make_unique<ImageSurface>(0, 0);
  const Surface* background = nullptr;
  std::function<void()> onKeyOrButton;
  bool shown = false;

  WindowId Handle() const override { return 0x400001; }
  void Place(int left, int top, int width, int height) override {
    log_.push_back(caption + " placed");
    x = left;
    y = top;
    canvas = std::make_unique<ImageSurface>(width, height);
  }
  void Show() override {
    log_.push_back(caption + " shown");
    shown = true;
  }
  Surface& Canvas() override { return *canvas; }
  void SetBackgroundPicture(const Surface& picture) override { background = &picture; }
  void OnKeyOrButtonDown(std::function<void()> handler) override { onKeyOrButton = std::move(handler); }

 private:
  std::vector<std::string>& log_;
};

class FakeForms final : public Forms {
 public:
  ScreenArea screen{0, 0, 1024, 768};
  int refreshRate = 0;
  Colour desktopColour = 0x3366CC;
  std::vector<std::string> log;  // what was done, in order
  std::vector<FakeForm*> forms;
  std::vector<ImageSurface*> pictures;

  ScreenArea PrimaryScreen() override { return screen; }
  int RefreshRate() override { return refreshRate; }
  std::unique_ptr<Form> CreateForm(const std::string& caption) override {
    auto form = std::make_unique<FakeForm>(caption, log);
    forms.push_back(form.get());
    return form;
  }
  std::unique_ptr<Surface> CreatePicture(int width, int height) override {
    auto picture = std::make_unique<ImageSurface>(width, height);
    pictures.push_back(picture.get());
    return picture;
  }
  void CopyDesktop(Surface& picture, int left, int top, int width, int height) override {
    log.push_back("desktop copied " + std::to_string(width) + "x" + std::to_string(height) +
                  (left || top ? " from " + std::to_string(left) + "," + std::to_string(top) : ""));
    auto& target = dynamic_cast<ImageSurface&>(picture);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) target.SetPixel(x, y, desktopColour);
  }
};

class FixedClock final : public Clock {
 public:
  std::uint32_t ticks = 0;
  double seconds = 45296.25;  // 12:34:56.25
  std::uint32_t TickCount() override { return ticks; }
  double SecondsSinceMidnight() override { return seconds; }
};

class RecordingMusic final : public BackgroundMusic {
 public:
  std::vector<std::string> calls;
  int keepPollingFor = 0;  // PollCd keeps the polling on this many times

  void OpenCd() override { calls.push_back("OpenCd"); }
  void PollCd() override {
    calls.push_back("PollCd");
    --keepPollingFor;
  }
  void StopCd() override { calls.push_back("StopCd"); }
  bool CdKeepPolling() const override { return keepPollingFor > 0; }
  void PlayMp3() override { calls.push_back("PlayMp3"); }
  void RepeatMp3() override { calls.push_back("RepeatMp3"); }
  void StopMp3() override { calls.push_back("StopMp3"); }
  void PlayWav() override { calls.push_back("PlayWav"); }
  void StopWav() override { calls.push_back("StopWav"); }
};

}  // namespace veloria::testing
