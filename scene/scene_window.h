// Veloria_S, the full-screen window in which the lights are drawn. It owns the Direct3D objects
// and the fifteen light trails; its load step sets them up and runs the frame loop, which ends
// only with the window's teardown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/image.h"
#include "platform/d3d8.h"
#include "platform/files.h"

namespace veloria {

class BlendParticle;
class Clock;
class EventLoop;
class Form;
class Forms;
class Program;
class RandomSource;
class Randomizer;
struct Settings;

// The generation passes that have come due by now: one for each whole 10 ms since lastTick (tick
// counts compared with wrap-around), and the lastTick that follows them (10 ms on for each pass).
// At most kMostPassesAtOnce: a machine that stalled takes that many and goes on at its pace from
// now, instead of racing through the steps it missed.
struct GenerationPasses {
  int count = 0;
  std::uint32_t lastTick = 0;
  friend bool operator==(const GenerationPasses&, const GenerationPasses&) = default;
};
inline constexpr int kMostPassesAtOnce = 4;
GenerationPasses PassesDue(std::uint32_t now, std::uint32_t lastTick);

// The program's folder followed by the separator and "Veloria.bmp".
std::string SpriteFilePath(Files& files);

inline constexpr int kLastTrail = 14;  // the scene has the trails 0 to 14
using Trails = std::array<std::unique_ptr<BlendParticle>, kLastTrail + 1>;

// The scene's Direct3D side, for the scene window and for the tools that draw its frames alike.
// A failing step is skipped and the next one runs.
//
// The present parameters of the scene's device: a 640 x 480 back buffer of the desktop's format,
// windowed, flipped, with a 16-bit depth buffer.
d3d::D3DPRESENT_PARAMETERS ScenePresentParameters(d3d::D3DFORMAT backBufferFormat, d3d::WindowHandle window);
// Additive blending (source + frame x frame alpha), clockwise triangles culled, no depth test,
// anisotropic filtering with mipmaps.
void SetSceneStates(d3d::Device& device);
// One draw with the scene's states, texture shape and vertex format, and a Present, on a device
// made ahead of the scene, for a driver that compiles its work at the first draw; the device's
// frame is left drawn on, its states the scene's, nothing bound.
void WarmUpSceneDevice(d3d::Device& device);
// The fifteen trails, each with its own speed (r x 0.001 + 0.02), initialised on the device.
void CreateTrails(Trails& lights, RandomSource& random, Clock& clock, const std::shared_ptr<d3d::Device>& device);
// The glow texture from the sprite file: 256 x 256 with a full mip chain. Where the file cannot
// be read (a folder without write access, a damaged or foreign file), from the sprite's own BMP
// bytes in memory, so that the lights look the same in any folder.
void CreateLightTexture(d3d::D3DX8& d3dx, d3d::Device& device, const std::string& spriteFile,
                        std::string_view spriteBmp, std::shared_ptr<d3d::Texture>& texture);
// One frame: cleared to opaque black, trails 0 to lastLight drawn (none when it is negative, all
// fifteen above 14) with the glow bound, presented.
void DrawSceneFrame(d3d::Device& device, d3d::Texture* texture, const Trails& lights, std::int32_t lastLight);

struct SceneServices {
  Forms& forms;
  EventLoop& loop;
  Files& files;
  Clock& clock;
  Randomizer& random;
  Program& program;
  // The DirectX 8 root object for devices that draw into the window.
  std::function<std::shared_ptr<d3d::DirectX8>(Form& window)> createDirectX;
  std::function<void()> closeHostWindow;
};

class Veloria_S {
 public:
  static constexpr const char* kCaption = "Veloria_Main2";

  // glowSprite is the picture of Pic_Light.
  Veloria_S(const Settings& settings, const Image& glowSprite, SceneServices& services);
  ~Veloria_S();
  Veloria_S(const Veloria_S&) = delete;
  Veloria_S& operator=(const Veloria_S&) = delete;

  // The load step: sprite file, window, device, states, trails, texture, then the frame loop.
  // Returns only once the window has closed (where ending the program returns at all).
  void Load();
  // The system closes the window, as a key or a mouse button does: the teardown runs and the
  // program ends at once. Closing again does nothing.
  void Close();
  // Deletes the sprite file while it is still the one this run wrote (the teardown's step; also
  // alone, when the display has gone and nothing else can be released).
  void DeleteSpriteFile();

  std::int32_t LastLight() const { return lastLight_; }
  std::uint32_t LastTick() const { return lastTick_; }
  std::uint64_t GenerationPassCount() const { return generationPasses_; }
  const Trails& Lights() const { return lights_; }
  const d3d::D3DPRESENT_PARAMETERS& PresentParameters() const { return presentParameters_; }
  bool Closed() const { return closed_; }

 private:
  void SetUpDevice();
  // The frame loop: the first frame at once, then one at each refresh of the display after the
  // generation passes that came due since the last, the window's events handled after each. A
  // refresh without a pass draws nothing: nothing in the scene has changed. Between refreshes
  // control stays with the event loop.
  void RunFrames();
  // The passes due now (all fifteen trails move in each); how many ran.
  int RunDuePasses();
  // The frame drawn and presented, then the window's events handled.
  void ShowFrame();

  const Settings& settings_;
  const std::string glowSpriteBmp_;  // Pic_Light's picture as a BMP file
  SceneServices& services_;
  std::unique_ptr<Form> form_;
  Trails lights_;
  std::int32_t lastLight_ = 0;
  std::uint32_t lastTick_ = 0;
  std::uint64_t generationPasses_ = 0;
  std::shared_ptr<d3d::DirectX8> root_;
  std::shared_ptr<d3d::D3DX8> d3dx_;
  std::shared_ptr<d3d::Direct3D8> direct3d_;
  std::shared_ptr<d3d::Device> device_;
  std::shared_ptr<d3d::Texture> lightTexture_;
  d3d::D3DDISPLAYMODE displayMode_{};
  d3d::D3DPRESENT_PARAMETERS presentParameters_{};
  std::optional<FileIdentity> spriteFile_;  // the sprite file as this run wrote it
  bool closed_ = false;
};

}  // namespace veloria
