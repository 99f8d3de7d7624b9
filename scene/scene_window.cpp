/*
 * Sets up the window, the Direct3D objects and the trails, then runs a loop that keeps motion and
 * drawing apart: passes follow the clock, while a frame is drawn only after a refresh in which a
 * pass ran. Events are handled inside Load and the loop, so Close can run in the midst of either
 * and empty the trails and the device; closed_ tells the code to stop. A missing device stops the
 * drawing, not the motion.
 */
#include "scene/scene_window.h"

#include "core/path_style.h"
#include "core/random.h"
#include "host/refresh_pacer.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "scene/blend_particle.h"
#include "settings/settings.h"

namespace veloria {
namespace {

using namespace d3d;

constexpr std::uint32_t kGenerationMs = 10;
constexpr std::uint32_t kBackBufferWidth = 640, kBackBufferHeight = 480;
constexpr std::uint32_t kTextureSize = 256;
// The blending scales what the frame holds by its alpha, so a clear to less than full alpha could
// dim the quads already drawn.
constexpr D3DCOLOR kOpaqueBlack = 0xFF000000;

}  // namespace

GenerationPasses PassesDue(std::uint32_t now, std::uint32_t lastTick) {
  const std::uint32_t due = static_cast<std::uint32_t>(now - lastTick) / kGenerationMs;
  // The comparison is unsigned, before the cast, so a huge count cannot turn negative. From 1000
  // to 1050 five are due: four run and the rest is dropped.
  if (due > static_cast<std::uint32_t>(kMostPassesAtOnce)) return {kMostPassesAtOnce, now};
  // Whole steps only: from 1000 to 1037 three are due and 1030 is kept, so the odd 7 ms count
  // towards the next call.
  return {static_cast<int>(due), static_cast<std::uint32_t>(lastTick + due * kGenerationMs)};
}

std::string SpriteFilePath(Files& files) {
  return files.ProgramFolder() + PathSeparator(kNativePathStyle) + "Veloria.bmp";
}

D3DPRESENT_PARAMETERS ScenePresentParameters(D3DFORMAT backBufferFormat, WindowHandle window) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.AutoDepthStencilFormat = D3DFMT_D16;
  parameters.BackBufferCount = 1;
  parameters.BackBufferFormat = backBufferFormat;
  parameters.BackBufferHeight = kBackBufferHeight;
  parameters.BackBufferWidth = kBackBufferWidth;
  parameters.EnableAutoDepthStencil = 1;
  parameters.hDeviceWindow = window;
  parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  parameters.Windowed = 1;
  return parameters;
}

void SetSceneStates(Device& device) {
  device.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTALPHA);
  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device.SetRenderState(D3DRS_ZENABLE, 0);
  device.SetRenderState(D3DRS_ZWRITEENABLE, 0);
  for (D3DTEXTURESTAGESTATETYPE filter : {D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_MIPFILTER})
    device.SetTextureStageState(0, filter, D3DTEXF_ANISOTROPIC);
}

void WarmUpSceneDevice(Device& device) {
  SetSceneStates(device);
  std::shared_ptr<Texture> texture;
  if (Failed(device.CreateTexture(kTextureSize, kTextureSize, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture))) return;
  std::shared_ptr<VertexBuffer> buffer;
  // Both windings, so that one of the two triangles is drawn whichever way the culling goes.
  const QuadVertex triangles[] = {{-0.5f, -0.5f, 0, 0, 0}, {0, 0.5f, 0, 0.5f, 1}, {0.5f, -0.5f, 0, 1, 0},
                                  {-0.5f, -0.5f, 0, 0, 0}, {0.5f, -0.5f, 0, 1, 0}, {0, 0.5f, 0, 0.5f, 1}};
  if (Failed(device.CreateVertexBuffer(sizeof triangles, 0, kQuadFvf, D3DPOOL_DEFAULT, buffer))) return;
  buffer->Fill(0, sizeof triangles, 0, triangles);
  D3DMATERIAL8 material{};
  material.Emissive = {0.5f, 0.5f, 0.5f, 1};
  device.SetMaterial(material);
  device.SetVertexShader(kQuadFvf);
  device.SetStreamSource(0, buffer.get(), sizeof(QuadVertex));
  device.SetTexture(0, texture.get());
  device.BeginScene();
  device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
  device.EndScene();
  device.Present();
  // Unbound before the locals go out of scope, or the device would keep holding both objects.
  device.SetTexture(0, nullptr);
  device.SetStreamSource(0, nullptr, 0);
}

void CreateTrails(Trails& lights, RandomSource& random, Clock& clock, const std::shared_ptr<Device>& device) {
  for (auto& light : lights) {
    light = std::make_unique<BlendParticle>(random, clock);
    // Set before Initialize, which already makes a step with it. A speed of 0.02 to 0.021 covers a
    // segment in about 50 to 48 steps, half a second.
    light->confSpeed = static_cast<float>(random.Next() * 0.001 + 0.02);
    light->Initialize(device);
  }
}

void CreateLightTexture(D3DX8& d3dx, Device& device, const std::string& spriteFile, std::string_view spriteBmp,
                        std::shared_ptr<Texture>& texture) {
  if (!Failed(d3dx.CreateTextureFromFileEx(device, spriteFile, kTextureSize, kTextureSize, 0, 0, D3DFMT_A8R8G8B8,
                                           D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, 0, texture)))
    return;
  d3dx.CreateTextureFromFileInMemoryEx(device, spriteBmp, kTextureSize, kTextureSize, 0, 0, D3DFMT_A8R8G8B8,
                                       D3DPOOL_DEFAULT, D3DX_FILTER_TRIANGLE, D3DX_FILTER_TRIANGLE, 0, texture);
}

void DrawSceneFrame(Device& device, Texture* texture, const Trails& lights, std::int32_t lastLight) {
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 0.0f, 0);
  device.BeginScene();
  device.SetTexture(0, texture);
  // lastLight may exceed the trails there are, so the second bound keeps the index inside the
  // array.
  for (std::int32_t i = 0; i <= lastLight && i <= kLastTrail; ++i)
    if (const auto& light = lights[static_cast<size_t>(i)]) light->Render();
  device.EndScene();
  device.Present();
}

Veloria_S::Veloria_S(const Settings& settings, const Image& glowSprite, SceneServices& services)
    : settings_(settings), glowSpriteBmp_(EncodeBmp(glowSprite)), services_(services) {}

// Defined here because unique_ptr needs the complete Form and BlendParticle, which the header only
// declares.
Veloria_S::~Veloria_S() = default;

void Veloria_S::Load() {
  spriteFile_ = services_.files.WriteWholeFile(SpriteFilePath(services_.files), glowSpriteBmp_);
  // Seeded before CreateTrails, whose speeds and starting points are drawn from it.
  services_.random.Seed(services_.clock.SecondsSinceMidnight());

  form_ = services_.forms.CreateForm(kCaption);
  form_->OnKeyOrButtonDown([this] { Close(); });
  const ScreenArea screen = services_.forms.PrimaryScreen();
  form_->Place(screen.x, screen.y, screen.width, screen.height);
  form_->Show();
  services_.loop.DoEvents();
  // Going on after a Close would build a device that the teardown has already passed by.
  if (closed_) return;  // a key pressed while the window was setting up

  SetUpDevice();
  lastLight_ = settings_.LightCount;
  // Made even without a device, because RunDuePasses uses every trail without testing for null.
  CreateTrails(lights_, services_.random, services_.clock, device_);
  if (device_ && d3dx_)
    CreateLightTexture(*d3dx_, *device_, SpriteFilePath(services_.files), glowSpriteBmp_, lightTexture_);
  // Read after the set-up, so that its duration does not count as passes due.
  lastTick_ = services_.clock.TickCount();

  RunFrames();
}

void Veloria_S::SetUpDevice() {
  root_ = services_.createDirectX(*form_);
  if (root_) {
    d3dx_ = root_->CreateD3DX();
    direct3d_ = root_->Direct3DCreate();
  }
  // Read first, as a windowed Direct3D 8 device needs a back buffer in the desktop's format.
  if (direct3d_) direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, displayMode_);

  presentParameters_ = ScenePresentParameters(displayMode_.Format, form_->Handle());
  if (direct3d_)
    direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, form_->Handle(), D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                            presentParameters_, device_);
  if (device_) SetSceneStates(*device_);
}

void Veloria_S::RunFrames() {
  RefreshPacer pace(services_.clock, services_.loop, services_.forms.RefreshRate());
  ShowFrame();
  while (!closed_) {
    pace.WaitForNextRefresh();
    // Close can run during the wait and empties the trails, which RunDuePasses would then go
    // through.
    if (!closed_ && RunDuePasses() > 0) ShowFrame();
  }
}

int Veloria_S::RunDuePasses() {
  const GenerationPasses due = PassesDue(services_.clock.TickCount(), lastTick_);
  for (int pass = 0; pass < due.count; ++pass)
    for (auto& light : lights_) light->Generate();
  generationPasses_ += static_cast<std::uint64_t>(due.count);
  lastTick_ = due.lastTick;
  return due.count;
}

void Veloria_S::ShowFrame() {
  if (device_) DrawSceneFrame(*device_, lightTexture_.get(), lights_, lastLight_);
  // Comes last, because an event may run Close and take the device and the texture away.
  services_.loop.DoEvents();
}

void Veloria_S::Close() {
  if (closed_) return;
  // Set before anything is released, so that a second call during the teardown returns at once and
  // the frame loop ends.
  closed_ = true;
  for (auto& light : lights_) {
    // Empty when the window closes before CreateTrails has run.
    if (light) light->Release();
    light.reset();
  }
  lightTexture_.reset();
  d3dx_.reset();
  // Released after the trails and the texture that were made with it, and before the objects it
  // came from.
  device_.reset();
  direct3d_.reset();
  root_.reset();
  // Done before EndNow, which may not return.
  DeleteSpriteFile();
  services_.closeHostWindow();
  services_.program.EndNow();
}

void Veloria_S::DeleteSpriteFile() {
  // Only the file this run wrote: whatever took its name since is left alone.
  if (spriteFile_) services_.files.DeleteIfSame(SpriteFilePath(services_.files), *spriteFile_);
  spriteFile_.reset();
}

}  // namespace veloria
