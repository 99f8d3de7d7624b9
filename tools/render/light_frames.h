// The light scene drawn frame by frame on any device, for veloria-render, the benchmarks and the
// tests that compare the devices: the scene window's own set-up and frame (scene/scene_window.h),
// driven by a seeded generator and a clock that the caller sets and that advances 10 ms a step.
#pragma once

#include <memory>
#include <string>

#include "core/random.h"
#include "platform/clock.h"
#include "platform/d3d8.h"
#include "scene/blend_particle.h"
#include "scene/scene_window.h"

namespace veloria {

class SteppedClock final : public Clock {
 public:
  explicit SteppedClock(double secondsSinceMidnight) : seconds_(secondsSinceMidnight) {}
  std::uint32_t TickCount() override { return static_cast<std::uint32_t>(static_cast<long long>(seconds_ * 1000)); }
  double SecondsSinceMidnight() override { return seconds_; }
  void Advance(double seconds) { seconds_ += seconds; }

 private:
  double seconds_;
};

class LightFrames {
 public:
  // Creates the device (640 x 480) on the window, sets its states, the trails and the texture
  // (from the sprite file, else from the embedded glow sprite).
  // NoDevice() tells that the device could not be made.
  LightFrames(d3d::DirectX8& root, d3d::WindowHandle window, const std::string& spritePath, double seed,
              double secondsSinceMidnight);
  ~LightFrames();

  bool NoDevice() const { return !device_; }
  // One frame: clear, trails 0 to lastLight, present.
  d3d::HRESULT Draw(int lastLight);
  // One generation pass over all trails; then the clock moves on by 10 ms.
  void Generate();
  d3d::Device* Device() const { return device_.get(); }

 private:
  Randomizer random_;
  SteppedClock clock_;
  std::shared_ptr<d3d::Direct3D8> direct3d_;
  std::shared_ptr<d3d::Device> device_;
  std::shared_ptr<d3d::Texture> texture_;
  Trails trails_;
};

}  // namespace veloria
