/*
 * Carries out Direct3D 8 calls with OpenGL 3.3. CreateGlDirectX8 puts the surface and the frame
 * sink into a RootState, which the root shares with the Direct3D8 objects it creates; CreateDevice
 * takes its GlDevice from there, either one made ahead by PrepareDevice or a new one. The device
 * records states, texture and stream as they are set and turns them into GL state when
 * DrawPrimitive draws into its framebuffer. Present copies that framebuffer to the sink and the
 * window. GL calls need the surface's context current, so the entry points make it current first.
 */
#include "platform/gl/gl_device.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/d3d_common/d3dx8_texture.h"
#include "platform/d3d_common/device_states.h"
#include "platform/d3d_common/fixed_function.h"
#include "platform/d3d_common/memory_texture.h"

namespace veloria::gl {
namespace {

using namespace d3d;

// With w = 1, a depth of 0 goes to -1, 0.5 to 0 and 1 to 1. The pixel shift is multiplied by w so
// that the perspective division leaves it the same size at every depth.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 texcoord;
uniform mat4 world;
uniform mat4 view;
uniform mat4 projection;
uniform vec2 pixelCentre;
out vec2 uv;
void main() {
  // The matrices arrive row by row as Direct3D keeps them: M * v is Direct3D's v * M.
  vec4 clip = projection * (view * (world * vec4(position, 1.0)));
  // Direct3D's view volume runs 0 <= z <= w, GL's -w <= z <= w.
  clip.z = 2.0 * clip.z - clip.w;
  // Direct3D samples the pixels at whole frame coordinates, GL at their centres.
  clip.xy += pixelCentre * clip.w;
  gl_Position = clip;
  uv = texcoord;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 uv;
uniform sampler2D glow;
uniform bool textured;
uniform vec3 colour;
out vec4 fragment;
void main() {
  // Stage 0: colour = texture x vertex colour, alpha = texture alpha.
  vec4 texel = textured ? texture(glow, uv) : vec4(1.0);
  fragment = vec4(texel.rgb * colour, texel.a);
}
)";

GLuint Compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint LinkProgram() {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
  GLuint program = 0;
  if (vertex && fragment) {
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program);
      program = 0;
    }
  }
  // Shaders attached to a linked program are merely marked here and go with it; after a failure
  // this frees them at once.
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
  return program;
}

GLenum BlendFactor(std::uint32_t blend) {
  switch (blend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    // The back buffer has no alpha channel: its alpha reads as 1, and saying so spares the driver
    // reading it.
    case D3DBLEND_DESTALPHA: return GL_ONE;
    case D3DBLEND_INVDESTALPHA: return GL_ZERO;
    default: return GL_ONE;
  }
}

// GL objects live in the surface's context: everything made in it keeps the surface alive.
using Context = std::shared_ptr<GlSurface>;

// enable_shared_from_this lets SetStreamSource turn the raw pointer it receives into shared
// ownership, so a bound buffer outlives the caller's last reference.
class GlVertexBuffer final : public VertexBuffer, public std::enable_shared_from_this<GlVertexBuffer> {
 public:
  GlVertexBuffer(Context context, std::uint32_t length) : context_(std::move(context)), length_(length) {
    glGenBuffers(1, &name_);
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr, GL_STATIC_DRAW);
  }
  ~GlVertexBuffer() override { glDeleteBuffers(1, &name_); }
  HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t, const void* data) override {
    // Compares with the room left instead of adding, since offset + bytes could wrap around 32
    // bits. With a length of 100 and an offset of 80, at most 20 bytes pass.
    if (!data || offset > length_ || bytes > length_ - offset) return D3DERR_INVALIDCALL;
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, data);
    return D3D_OK;
  }
  GLuint Name() const { return name_; }
  std::uint32_t Length() const { return length_; }

 private:
  Context context_;
  GLuint name_ = 0;
  std::uint32_t length_;
};

// The lockable levels in memory, copied into the GL texture whenever a level is unlocked.
class GlTexture final : public d3d_common::MemoryTexture, public std::enable_shared_from_this<GlTexture> {
 public:
  GlTexture(Context context, std::uint32_t width, std::uint32_t height, std::uint32_t levels)
      : MemoryTexture(width, height, levels), context_(std::move(context)) {
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    const auto& chain = *Levels();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL expects levels down to 1 x 1 unless told otherwise, and a shorter chain would count as
    // incomplete under a mipmap filter. Three levels give a last level of 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(chain.size()) - 1);
    for (size_t i = 0; i < chain.size(); ++i)
      glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, chain[i].width, chain[i].height, 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, nullptr);
  }
  ~GlTexture() override { glDeleteTextures(1, &name_); }
  GLuint Name() const { return name_; }

 protected:
  // Uploads the whole level, however little of it changed. GL_BGRA bytes match the A8R8G8B8 memory
  // order, and rows of 4-byte texels meet the alignment of 4 without padding.
  void LevelChanged(std::uint32_t level) override {
    const d3d_common::TextureLevel& l = (*Levels())[level];
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), 0, 0, l.width, l.height, GL_BGRA, GL_UNSIGNED_BYTE,
                    l.bgra.data());
  }

 private:
  Context context_;
  GLuint name_ = 0;
};

class GlDevice final : public d3d_common::StateKeepingDevice {
 public:
  GlDevice(Context context, int width, int height, d3d_common::FrameSink onPresent)
      : context_(std::move(context)), width_(width), height_(height), onPresent_(std::move(onPresent)) {}

  // Also runs after a failed Create: names not yet generated are 0, which GL ignores in these
  // deletions. The bound texture and buffer go afterwards, with the members, and hold the context
  // themselves.
  ~GlDevice() override {
    if (program_) glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
  }

  // The frame buffer (no alpha channel, like the desktop's format), the program and the vertex layout.
  bool Create() {
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glGenVertexArrays(1, &vertexArray_);
    program_ = LinkProgram();
    if (!program_) return false;
    world_ = glGetUniformLocation(program_, "world");
    view_ = glGetUniformLocation(program_, "view");
    projection_ = glGetUniformLocation(program_, "projection");
    pixelCentre_ = glGetUniformLocation(program_, "pixelCentre");
    textured_ = glGetUniformLocation(program_, "textured");
    colourUniform_ = glGetUniformLocation(program_, "colour");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "glow"), 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    return glGetError() == GL_NO_ERROR;
  }

  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t, D3DPOOL,
                             std::shared_ptr<VertexBuffer>& buffer) override {
    if (length == 0) return D3DERR_INVALIDCALL;
    buffer = std::make_shared<GlVertexBuffer>(context_, length);
    return D3D_OK;
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t,
                        D3DFORMAT format, D3DPOOL, std::shared_ptr<Texture>& texture) override {
    if (HRESULT hr = d3d_common::MemoryTexture::CheckShape(width, height, format); Failed(hr)) return hr;
    texture = std::make_shared<GlTexture>(context_, width, height, levels);
    return D3D_OK;
  }
  HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR colour, float,
                std::uint32_t) override {
    if (count != 0 || rects) return D3DERR_INVALIDCALL;  // the scene clears the whole frame only
    if (flags & D3DCLEAR_TARGET) {
      glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
      // D3DCOLOR holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000
      // clears to 1.0, 0.502 and 0. Its alpha is dropped, since the frame has none.
      glClearColor(static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                   static_cast<float>(colour & 0xFF) / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    return D3D_OK;
  }
  HRESULT SetTexture(std::uint32_t stage, Texture* texture) override {
    // Stages 1 to 7 are accepted without effect, since the shader has one texture. A texture made
    // by another kind of device fails the cast and is refused, while null at stage 0 unbinds.
    if (stage >= 8) return D3DERR_INVALIDCALL;
    auto* gl = dynamic_cast<GlTexture*>(texture);
    if (texture && !gl) return D3DERR_INVALIDCALL;
    if (stage == 0) texture_ = gl ? gl->shared_from_this() : nullptr;  // bound: kept alive, as Direct3D does
    return D3D_OK;
  }
  HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override {
    auto* gl = dynamic_cast<GlVertexBuffer*>(buffer);
    if (stream != 0 || (buffer && !gl)) return D3DERR_INVALIDCALL;
    stream_ = gl ? gl->shared_from_this() : nullptr;
    stride_ = stride;
    return D3D_OK;
  }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    // The range is checked against the buffer's length before GL sees it, as GL itself need not
    // catch reads past the end.
    if (!CanDrawTriangles(type) || !stream_ ||
        !d3d_common::VerticesFit(startVertex, primitiveCount, stride_, stream_->Length()))
      return D3DERR_INVALIDCALL;
    // Placed after the checks, so a wrong call still fails even when the draw would be skipped.
    if (States().DrawAddsNothing()) return D3D_OK;
    ApplyStates();
    // A core profile cannot draw without a vertex array object. An attribute pointer captures the
    // buffer bound at that moment, so the buffer must be bound before the pointers are set.
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, stream_->Name());
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride_), nullptr);
    // The texture coordinates follow three position floats, hence 12 bytes in. With a stride of
    // 20, vertex 2 starts at byte 40 and its coordinates at 52.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride_), reinterpret_cast<const void*>(12));
    // A triangle takes three vertices of its own: start 6 and count 2 draw vertices 6 to 11.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(startVertex), static_cast<GLsizei>(3 * primitiveCount));
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
  }
  HRESULT Present() override {
    if (InScene()) return D3DERR_INVALIDCALL;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    if (onPresent_) {
      Image frame(width_, height_);
      std::vector<std::uint8_t> rows(frame.rgb.size());
      // Rows must be packed tightly to fit the vector: at the default alignment of 4, a width of 5
      // would take 16 bytes a row instead of 15.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
      const size_t rowBytes = static_cast<size_t>(width_) * 3;
      for (int y = 0; y < height_; ++y)  // GL's rows run bottom to top
        std::memcpy(frame.at(0, y), &rows[static_cast<size_t>(height_ - 1 - y) * rowBytes], rowBytes);
      onPresent_(frame);
    }
    int drawableWidth = 0, drawableHeight = 0;
    context_->DrawableSize(drawableWidth, drawableHeight);
    // A headless surface reports 0 x 0 and gets no blit and no swap; the sink has had its frame by
    // then.
    if (drawableWidth > 0 && drawableHeight > 0) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
      context_->SwapBuffers();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return glGetError() == GL_NO_ERROR ? D3D_OK : D3DERR_INVALIDCALL;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  void ApplyStates() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glUseProgram(program_);
    // Sent untransposed: GL reads each stored row as a column, which puts the translation in _41
    // to _43 into the fourth column, where the shader's M * v needs it.
    glUniformMatrix4fv(world_, 1, GL_FALSE, &States().World()._11);
    glUniformMatrix4fv(view_, 1, GL_FALSE, &States().View()._11);
    glUniformMatrix4fv(projection_, 1, GL_FALSE, &States().Projection()._11);
    // Half a pixel right and down. Clip space spans 2 units, so across 640 pixels one pixel is
    // 2/640 and half of it 1/640; y is negative because clip space runs upwards.
    glUniform2f(pixelCentre_, 1.0f / static_cast<float>(width_), -1.0f / static_cast<float>(height_));
    float colour[3];
    States().VertexColour(colour);
    glUniform3fv(colourUniform_, 1, colour);

    glUniform1i(textured_, texture_ != nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_ ? texture_->Name() : 0);
    // These filters are kept in the GL texture object but belong to the stage in Direct3D, so they
    // are set again for each draw.
    if (texture_) {
      const bool magLinear = States().Stage0(D3DTSS_MAGFILTER) >= D3DTEXF_LINEAR;
      const bool minLinear = States().Stage0(D3DTSS_MINFILTER) >= D3DTEXF_LINEAR;
      const std::uint32_t mip = States().Stage0(D3DTSS_MIPFILTER);
      // The first part of a GL name is the filter within a level, the second the choice between
      // levels. Linear minification with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST;
      // without a mip filter level 0 alone is read.
      const GLint min = mip == D3DTEXF_NONE    ? (minLinear ? GL_LINEAR : GL_NEAREST)
                        : mip == D3DTEXF_POINT ? (minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                                               : (minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }

    if (States().Render(D3DRS_ALPHABLENDENABLE)) {
      glEnable(GL_BLEND);
      glBlendFunc(BlendFactor(States().Render(D3DRS_SRCBLEND)), BlendFactor(States().Render(D3DRS_DESTBLEND)));
    } else {
      glDisable(GL_BLEND);
    }
    // Frame coordinates here run upwards as in clip space: clockwise on the frame is clockwise in GL.
    const std::uint32_t cull = States().Render(D3DRS_CULLMODE);
    if (cull == D3DCULL_NONE) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glFrontFace(GL_CCW);
      // Counter-clockwise faces are the front here, so D3DCULL_CW drops the back and D3DCULL_CCW
      // the front.
      glCullFace(cull == D3DCULL_CW ? GL_BACK : GL_FRONT);
    }
  }

  Context context_;
  int width_, height_;
  d3d_common::FrameSink onPresent_;
  GLuint framebuffer_ = 0, colour_ = 0, vertexArray_ = 0, program_ = 0;
  GLint world_ = -1, view_ = -1, projection_ = -1, pixelCentre_ = -1, textured_ = -1, colourUniform_ = -1;
  std::shared_ptr<GlTexture> texture_;
  std::shared_ptr<GlVertexBuffer> stream_;
  std::uint32_t stride_ = 0;
};

// What a root and the Direct3D8 objects it hands out share: the context, the frame sink and a
// device made ahead.
struct RootState {
  Context context;
  d3d_common::FrameSink onPresent;
  std::shared_ptr<GlDevice> prepared;

  std::shared_ptr<GlDevice> MakeDevice(int width, int height) {
    // The move empties prepared, so the device is handed out once and a second call of the same
    // size makes a new one. A different size leaves it waiting.
    if (prepared && prepared->Width() == width && prepared->Height() == height) return std::move(prepared);
    auto created = std::make_shared<GlDevice>(context, width, height, onPresent);
    return created->Create() ? created : nullptr;
  }
};

class GlDirect3D8 final : public Direct3D8 {
 public:
  explicit GlDirect3D8(std::shared_ptr<RootState> root) : root_(std::move(root)) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) override {
    if (adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    int width = 0, height = 0;
    root_->context->DrawableSize(width, height);
    mode = {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 60, D3DFMT_X8R8G8B8};
    return D3D_OK;
  }
  HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE, WindowHandle, std::uint32_t, D3DPRESENT_PARAMETERS& p,
                       std::shared_ptr<Device>& device) override {
    if (adapter != D3DADAPTER_DEFAULT || !root_->context->MakeCurrent()) return D3DERR_NOTAVAILABLE;
    // A size of 0 falls back to 640 x 480, each side by itself: 0 x 600 gives 640 x 600.
    const int width = static_cast<int>(p.BackBufferWidth ? p.BackBufferWidth : 640);
    const int height = static_cast<int>(p.BackBufferHeight ? p.BackBufferHeight : 480);
    if (width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
    auto created = root_->MakeDevice(width, height);
    if (!created) return D3DERR_NOTAVAILABLE;
    device = std::move(created);
    return D3D_OK;
  }

 private:
  std::shared_ptr<RootState> root_;
};

class GlDirectX8 final : public DirectX8 {
 public:
  explicit GlDirectX8(std::shared_ptr<RootState> root) : root_(std::move(root)) {}
  std::shared_ptr<Direct3D8> Direct3DCreate() override { return std::make_shared<GlDirect3D8>(root_); }
  std::shared_ptr<D3DX8> CreateD3DX() override { return d3d::CreateD3DX8(); }
  RootState& Root() { return *root_; }

 private:
  std::shared_ptr<RootState> root_;
};

}  // namespace

std::shared_ptr<DirectX8> CreateGlDirectX8(std::shared_ptr<GlSurface> surface, d3d_common::FrameSink onPresent) {
  if (!surface || !surface->MakeCurrent()) return nullptr;
  // The version is ten times the major number plus the minor, so 3.3 is 33; reading it needs the
  // context made current just before.
  if (epoxy_gl_version() < 33) return nullptr;
  return std::make_shared<GlDirectX8>(std::make_shared<RootState>(RootState{std::move(surface), std::move(onPresent), {}}));
}

bool PrepareDevice(DirectX8& root, int width, int height, const std::function<void(Device&)>& warmUp) {
  auto* gl = dynamic_cast<GlDirectX8*>(&root);
  if (!gl || !gl->Root().context->MakeCurrent()) return false;
  // Dropped first, or MakeDevice would hand the old device back when the sizes match; after a
  // failure none is left waiting.
  gl->Root().prepared = nullptr;
  auto device = gl->Root().MakeDevice(width, height);
  if (!device) return false;
  warmUp(*device);
  // Waits until the warm-up's commands are carried out, so their cost falls here and not on the
  // first real frame.
  glFinish();
  gl->Root().prepared = std::move(device);
  return true;
}

std::string Renderer(d3d::DirectX8& root) {
  auto* gl = dynamic_cast<GlDirectX8*>(&root);
  if (!gl || !gl->Root().context->MakeCurrent()) return {};
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null on an error, and a std::string must not be built from null.
  return name ? name : "";
}

bool IsSoftwareRenderer(std::string_view renderer) {
  // A part of the text is enough, so details around the name do no harm; the match is
  // case-sensitive.
  for (std::string_view software : {"llvmpipe", "softpipe", "swrast"})
    if (renderer.find(software) != std::string_view::npos) return true;
  return false;
}

}  // namespace veloria::gl
