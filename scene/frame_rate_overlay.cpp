/*
 * Counts presented frames and draws the rate over the scene through nested wrappers: the root
 * hands out a wrapped Direct3D8, which hands out a wrapped device. That device forwards the
 * scene's calls and notes the states its own text will disturb. On Present it updates the counter
 * and, once a rate is known, draws the text on the inner device, puts the noted states back and
 * only then presents. Text becomes quads whose texture coordinates pick cells of a small font
 * texture, built on first use from the glyph table.
 */
#include "scene/frame_rate_overlay.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "scene/blend_particle.h"

namespace veloria {
namespace {

using namespace d3d;

// A character's position here is its row in kGlyphs and its cell in the font texture, so the three
// must change together. The blank stays last, because GlyphIndex falls back on the last entry.
constexpr std::string_view kCharacters = "0123456789.FPS: ";
// Each glyph's five rows of three pixels, top down: bit 2 is the left column.
constexpr std::array<std::array<std::uint8_t, 5>, 16> kGlyphs = {{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {0, 0, 0, 0, 2}, {7, 4, 6, 4, 4}, {6, 5, 6, 4, 4}, {3, 4, 2, 1, 6}, {0, 2, 0, 2, 0}, {0, 0, 0, 0, 0},
}};
// The 16 cells take 80 of the 128 texels across and 7 of the 8 rows; the rest stays black.
constexpr std::uint32_t kFontWidth = 128, kFontHeight = 8;  // 16 cells of 5 x 7 texels
constexpr int kCellTexels = 5, kCellRows = 7;
// Bounds both the buffer in FrameRateText and the vertex buffer; the longest text, "FPS: 9999.9",
// has 11 characters.
constexpr size_t kMostCharacters = 16;
constexpr std::uint32_t kVerticesPerCharacter = 6;

size_t GlyphIndex(char c) {
  const size_t index = kCharacters.find(c);
  return index == std::string_view::npos ? kCharacters.size() - 1 : index;
}

// The glyphs white on black in their cells, one row of cells.
HRESULT FillFont(Texture& font) {
  D3DLOCKED_RECT locked{};
  if (HRESULT hr = font.LockRect(0, locked, 0); Failed(hr)) return hr;
  for (std::uint32_t y = 0; y < kFontHeight; ++y) {
    // Rows are found through Pitch, since the driver may pad a row beyond its 128 x 4 bytes.
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch;
    for (std::uint32_t x = 0; x < kFontWidth; ++x) {
      const int cell = static_cast<int>(x) / kCellTexels;
      // Subtracting 1 leaves a blank border, as FrameRateGlyphPixel answers false outside the
      // glyph. At x = 56, y = 1 the cell is 11, 'F', and the pixel is column 0, row 0, which is
      // lit.
      const bool lit = cell < static_cast<int>(kCharacters.size()) &&
                       FrameRateGlyphPixel(kCharacters[static_cast<size_t>(cell)],
                                           static_cast<int>(x) % kCellTexels - 1, static_cast<int>(y) - 1);
      std::memset(row + x * 4, lit ? 0xFF : 0x00, 3);
      row[x * 4 + 3] = 0xFF;
    }
  }
  return font.UnlockRect(0);
}

// Two triangles per character, in clip space, covering the character's cell of whole pixels at
// the bottom left of a width x height back buffer (Direct3D's pixel centres lie on whole numbers).
std::vector<QuadVertex> TextQuads(std::string_view text, std::uint32_t width, std::uint32_t height) {
  std::vector<QuadVertex> vertices;
  // The half pixel puts the edges between pixel centres: for a height of 480 the box runs from
  // 458.5 to 479.5 and covers exactly the rows 459 to 479.
  const float top = static_cast<float>(height) - kFrameRateCellHeight - 0.5f;
  const float bottom = top + kFrameRateCellHeight;
  auto clipX = [width](float x) { return x * 2 / static_cast<float>(width) - 1; };
  auto clipY = [height](float y) { return 1 - y * 2 / static_cast<float>(height); };
  for (size_t i = 0; i < text.size(); ++i) {
    const float left = static_cast<float>(i * kFrameRateCellWidth) - 0.5f, right = left + kFrameRateCellWidth;
    // 'F' is glyph 11, so its cell runs from 55/128 to 60/128. Over 15 pixels that gives each
    // texel three, with no sample falling on a cell's edge.
    const float u0 = static_cast<float>(GlyphIndex(text[i]) * kCellTexels) / kFontWidth;
    const float u1 = u0 + static_cast<float>(kCellTexels) / kFontWidth;
    const float v1 = static_cast<float>(kCellRows) / kFontHeight;
    const QuadVertex topLeft{clipX(left), clipY(top), 0, u0, 0}, topRight{clipX(right), clipY(top), 0, u1, 0};
    const QuadVertex bottomLeft{clipX(left), clipY(bottom), 0, u0, v1};
    const QuadVertex bottomRight{clipX(right), clipY(bottom), 0, u1, v1};
    for (const QuadVertex& v : {topLeft, topRight, bottomLeft, bottomLeft, topRight, bottomRight})
      vertices.push_back(v);
  }
  return vertices;
}

// The states the text is drawn with, and the scene's values of them: the last ones the scene set,
// else Direct3D's defaults.
struct OverlayStates {
  std::uint32_t alphaBlend = 0, cull = D3DCULL_CCW;
  std::uint32_t filters[3] = {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE};
  Texture* texture = nullptr;
  D3DMATERIAL8 material{};
  // 0 stands for no vertex format set by the scene; DrawText then has none to put back.
  std::uint32_t vertexShader = 0;
  VertexBuffer* stream = nullptr;
  std::uint32_t stride = 0;
};

constexpr D3DTEXTURESTAGESTATETYPE kFilters[3] = {D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_MIPFILTER};
constexpr D3DTRANSFORMSTATETYPE kTransforms[3] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};

// The overlay's own calls go to inner_, past these overrides, so scene_ holds only what the scene
// asked for. A state that DrawText changes must be recorded here or read back from the device, or
// the scene's next frame would be drawn with the overlay's value.
class FrameRateDevice final : public Device {
 public:
  FrameRateDevice(std::shared_ptr<Device> inner, Clock& clock, std::uint32_t width, std::uint32_t height)
      : inner_(std::move(inner)), clock_(clock), width_(width), height_(height) {}

  HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override {
    const HRESULT hr = inner_->SetRenderState(state, value);
    // A value counts only when the device accepted it; after a failure the earlier one is still in
    // force.
    if (!Failed(hr) && state == D3DRS_ALPHABLENDENABLE) scene_.alphaBlend = value;
    if (!Failed(hr) && state == D3DRS_CULLMODE) scene_.cull = value;
    return hr;
  }
  HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override {
    const HRESULT hr = inner_->SetTextureStageState(stage, type, value);
    for (int i = 0; i < 3; ++i)
      if (!Failed(hr) && stage == 0 && type == kFilters[i]) scene_.filters[i] = value;
    return hr;
  }
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    return inner_->CreateVertexBuffer(length, usage, fvf, pool, buffer);
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        D3DFORMAT format, D3DPOOL pool, std::shared_ptr<Texture>& texture) override {
    return inner_->CreateTexture(width, height, levels, usage, format, pool, texture);
  }
  HRESULT UpdateTexture(Texture& source, Texture& destination) override {
    return inner_->UpdateTexture(source, destination);
  }
  HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                std::uint32_t stencil) override {
    return inner_->Clear(count, rects, flags, color, z, stencil);
  }
  HRESULT BeginScene() override { return inner_->BeginScene(); }
  HRESULT EndScene() override { return inner_->EndScene(); }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override {
    const HRESULT hr = inner_->SetTexture(stage, texture);
    if (!Failed(hr) && stage == 0) scene_.texture = texture;  // the device holds it while it is bound
    return hr;
  }
  HRESULT SetMaterial(const D3DMATERIAL8& material) override {
    const HRESULT hr = inner_->SetMaterial(material);
    if (!Failed(hr)) scene_.material = material;
    return hr;
  }
  HRESULT SetVertexShader(std::uint32_t fvf) override {
    const HRESULT hr = inner_->SetVertexShader(fvf);
    if (!Failed(hr)) scene_.vertexShader = fvf;
    return hr;
  }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    const HRESULT hr = inner_->SetStreamSource(stream, buffer, stride);
    if (!Failed(hr) && stream == 0) {
      scene_.stream = buffer;
      scene_.stride = stride;
    }
    return hr;
  }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) override {
    return inner_->GetTransform(type, matrix);
  }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) override {
    return inner_->SetTransform(type, matrix);
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    return inner_->DrawPrimitive(type, startVertex, primitiveCount);
  }
  // No rate exists before the first span ends, so the first frames go out without text. A failure
  // while drawing the text does not reach the caller, who gets the inner Present's result.
  HRESULT Present() override {
    counter_.Presented(clock_.TickCount());
    if (const std::optional<double> rate = counter_.PerSecond()) DrawText(FrameRateText(*rate));
    return inner_->Present();
  }

 private:
  // Keeps the font and the vertex buffer only when both were made; after a failure the members
  // stay empty and the next Present with a rate tries again.
  bool MakeResources() {
    if (font_ && quads_) return true;
    std::shared_ptr<Texture> font;
    // The managed pool lets FillFont lock the texture, which Direct3D 8 refuses for an ordinary
    // one in the default pool.
    if (Failed(inner_->CreateTexture(kFontWidth, kFontHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, font)) ||
        Failed(FillFont(*font)))
      return false;
    std::shared_ptr<VertexBuffer> quads;
    const auto bytes = static_cast<std::uint32_t>(kMostCharacters * kVerticesPerCharacter * sizeof(QuadVertex));
    if (Failed(inner_->CreateVertexBuffer(bytes, 0, kQuadFvf, D3DPOOL_MANAGED, quads))) return false;
    font_ = std::move(font);
    quads_ = std::move(quads);
    return true;
  }

  // Drawn over the finished frame, with every state the scene relies on put back afterwards.
  void DrawText(std::string_view text) {
    // A longer text would overrun the vertex buffer, so it is cut first.
    text = text.substr(0, kMostCharacters);
    if (!MakeResources()) return;
    const std::vector<QuadVertex> vertices = TextQuads(text, width_, height_);
    // Filled before the first state is changed, so that an early return leaves the scene's states
    // untouched.
    if (Failed(quads_->Fill(0, static_cast<std::uint32_t>(vertices.size() * sizeof(QuadVertex)), 0, vertices.data())))
      return;
    D3DMATRIX transforms[3];
    for (int i = 0; i < 3; ++i) inner_->GetTransform(kTransforms[i], transforms[i]);

    D3DMATERIAL8 white{};
    // The vertices carry no colour or normal, so the emissive white is what lights them and the
    // font's texels show unchanged.
    white.Emissive = {1, 1, 1, 1};
    inner_->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);  // the box hides the lights behind it
    inner_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Point sampling keeps the threefold enlargement sharp; the font has a single level, hence no
    // mipmap filter.
    for (int i = 0; i < 3; ++i) inner_->SetTextureStageState(0, kFilters[i], i < 2 ? D3DTEXF_POINT : D3DTEXF_NONE);
    // TextQuads already gives clip-space positions, which the scene's transforms would move.
    for (int i = 0; i < 3; ++i) inner_->SetTransform(kTransforms[i], kIdentity);
    inner_->SetMaterial(white);
    inner_->SetVertexShader(kQuadFvf);
    inner_->SetStreamSource(0, quads_.get(), sizeof(QuadVertex));
    inner_->SetTexture(0, font_.get());
    // The scene has closed its own BeginScene and EndScene pair by the time it presents, so the
    // text needs another.
    inner_->BeginScene();
    inner_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<std::uint32_t>(text.size() * 2));
    inner_->EndScene();

    inner_->SetRenderState(D3DRS_ALPHABLENDENABLE, scene_.alphaBlend);
    inner_->SetRenderState(D3DRS_CULLMODE, scene_.cull);
    for (int i = 0; i < 3; ++i) inner_->SetTextureStageState(0, kFilters[i], scene_.filters[i]);
    for (int i = 0; i < 3; ++i) inner_->SetTransform(kTransforms[i], transforms[i]);
    inner_->SetMaterial(scene_.material);
    if (scene_.vertexShader) inner_->SetVertexShader(scene_.vertexShader);
    inner_->SetStreamSource(0, scene_.stream, scene_.stride);
    inner_->SetTexture(0, scene_.texture);
  }

  std::shared_ptr<Device> inner_;
  Clock& clock_;
  std::uint32_t width_, height_;
  FrameRateCounter counter_;
  OverlayStates scene_;
  std::shared_ptr<Texture> font_;
  std::shared_ptr<VertexBuffer> quads_;
};

class FrameRateDirect3D8 final : public Direct3D8 {
 public:
  FrameRateDirect3D8(std::shared_ptr<Direct3D8> inner, Clock& clock) : inner_(std::move(inner)), clock_(clock) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) override {
    return inner_->GetAdapterDisplayMode(adapter, mode);
  }
  HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow, std::uint32_t behaviourFlags,
                       D3DPRESENT_PARAMETERS& parameters, std::shared_ptr<Device>& device) override {
    // A local receives the inner device, so a failure leaves the caller's pointer as it was.
    std::shared_ptr<Device> made;
    const HRESULT hr = inner_->CreateDevice(adapter, type, focusWindow, behaviourFlags, parameters, made);
    if (Failed(hr)) return hr;
    device = std::make_shared<FrameRateDevice>(std::move(made), clock_, parameters.BackBufferWidth,
                                               parameters.BackBufferHeight);
    return hr;
  }

 private:
  std::shared_ptr<Direct3D8> inner_;
  Clock& clock_;
};

class FrameRateDirectX8 final : public DirectX8 {
 public:
  FrameRateDirectX8(std::shared_ptr<DirectX8> inner, Clock& clock) : inner_(std::move(inner)), clock_(clock) {}
  std::shared_ptr<Direct3D8> Direct3DCreate() override {
    std::shared_ptr<Direct3D8> direct3d = inner_->Direct3DCreate();
    return direct3d ? std::make_shared<FrameRateDirect3D8>(std::move(direct3d), clock_) : nullptr;
  }
  std::shared_ptr<D3DX8> CreateD3DX() override { return inner_->CreateD3DX(); }

 private:
  std::shared_ptr<DirectX8> inner_;
  Clock& clock_;
};

}  // namespace

// The first call only opens the span, so frames_ counts the intervals between presents. While a
// span runs, PerSecond keeps the rate of the one before.
void FrameRateCounter::Presented(std::uint32_t tickCount) {
  if (!started_) {
    started_ = true;
    spanStart_ = tickCount;
    return;
  }
  ++frames_;
  // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFF00 to 0x00000300 it gives
  // 0x400, 1024 ms.
  const std::uint32_t elapsed = tickCount - spanStart_;
  if (elapsed < 1000) return;
  // Divided by the span's real length, which can exceed a second: 48 frames in 1010 ms give about
  // 47.5.
  perSecond_ = frames_ * 1000.0 / elapsed;
  frames_ = 0;
  spanStart_ = tickCount;
}

std::string FrameRateText(double perSecond) {
  char text[kMostCharacters + 1];
  // The clamp keeps the text within 11 characters and free of a minus sign, which the font lacks.
  std::snprintf(text, sizeof text, "FPS: %.1f", std::clamp(perSecond, 0.0, 9999.9));
  return text;
}

bool FrameRateGlyphPixel(char c, int column, int row) {
  if (column < 0 || column > 2 || row < 0 || row > 4) return false;
  // Row 2 of 'F' is 6, binary 110: shifts by 2, 1 and 0 give set, set, clear for columns 0 to 2.
  return (kGlyphs[GlyphIndex(c)][static_cast<size_t>(row)] >> (2 - column)) & 1;
}

std::shared_ptr<DirectX8> WithFrameRate(std::shared_ptr<DirectX8> root, Clock& clock) {
  return root ? std::make_shared<FrameRateDirectX8>(std::move(root), clock) : nullptr;
}

}  // namespace veloria
