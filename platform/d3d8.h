// The Direct3D 8 and D3DX8 operations that the light scene uses, with Direct3D 8's own names,
// values and record layouts. Three devices stand behind it: platform/soft (the reference device in
// software), platform/gl (OpenGL 3.3 core) and platform/win32 (the real d3d8.dll).
//
// An object lives while a reference to it is held (shared_ptr); dropping the last one releases it.
// Every operation reports failure by its result (never by an exception) and then changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veloria::d3d {

using HRESULT = std::int32_t;
inline constexpr HRESULT D3D_OK = 0;
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr bool Failed(HRESULT result) { return result < 0; }

using D3DCOLOR = std::uint32_t;  // 0xAARRGGBB

struct D3DCOLORVALUE {
  float r, g, b, a;
};

struct D3DMATERIAL8 {
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power;
};

struct D3DMATRIX {
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  float _41, _42, _43, _44;
};

inline constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct D3DRECT {
  std::int32_t x1, y1, x2, y2;
};

enum D3DFORMAT : std::uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_D16 = 80,
};

enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };

enum D3DSWAPEFFECT : std::uint32_t {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_COPY_VSYNC = 4,
};

enum D3DMULTISAMPLE_TYPE : std::uint32_t { D3DMULTISAMPLE_NONE = 0 };

enum D3DRENDERSTATETYPE : std::uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
};

enum D3DBLEND : std::uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
};

enum D3DCULL : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
};

enum D3DTEXTUREFILTERTYPE : std::uint32_t {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
  D3DTEXF_ANISOTROPIC = 3,
};

enum D3DTRANSFORMSTATETYPE : std::uint32_t { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_WORLD = 256 };

enum D3DPRIMITIVETYPE : std::uint32_t { D3DPT_TRIANGLELIST = 4 };

inline constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr std::uint32_t D3DCLEAR_ZBUFFER = 0x2;
inline constexpr std::uint32_t D3DFVF_XYZ = 0x002;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;
inline constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DPRESENT_RATE_DEFAULT = 0;
inline constexpr std::uint32_t D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr std::uint32_t D3DX_FILTER_NONE = 1;
inline constexpr std::uint32_t D3DX_FILTER_POINT = 2;
inline constexpr std::uint32_t D3DX_FILTER_LINEAR = 3;
inline constexpr std::uint32_t D3DX_FILTER_TRIANGLE = 4;
inline constexpr std::uint32_t D3DX_FILTER_BOX = 5;

// The window a device draws into: an HWND on Windows, an X window id on Linux; 0 for none.
using WindowHandle = std::uintptr_t;

struct D3DDISPLAYMODE {
  std::uint32_t Width, Height, RefreshRate;
  D3DFORMAT Format;
};

struct D3DPRESENT_PARAMETERS {
  std::uint32_t BackBufferWidth, BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  std::uint32_t BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  WindowHandle hDeviceWindow;
  std::int32_t Windowed;
  std::int32_t EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  std::uint32_t Flags;
  std::uint32_t FullScreen_RefreshRateInHz;
  std::uint32_t FullScreen_PresentationInterval;
};

class VertexBuffer {
 public:
  virtual ~VertexBuffer() = default;
  // The type library's vertex-buffer fill: copies bytes into the buffer at the offset.
  virtual HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags, const void* data) = 0;
};

struct D3DLOCKED_RECT {
  std::int32_t Pitch;  // bytes from one row to the next
  void* pBits;         // the top-left texel; rows top to bottom
};

class Texture {
 public:
  virtual ~Texture() = default;
  virtual std::uint32_t GetLevelCount() = 0;
  // The whole level, 4 bytes a texel (A8R8G8B8: blue, green, red, alpha in memory), until UnlockRect.
  virtual HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT& locked, std::uint32_t flags) = 0;
  virtual HRESULT UnlockRect(std::uint32_t level) = 0;
};

class Device {
 public:
  virtual ~Device() = default;
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
  virtual HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) = 0;
  virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                                     std::shared_ptr<VertexBuffer>& buffer) = 0;
  // levels 0: the full mip chain down to 1 x 1.
  virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, std::shared_ptr<Texture>& texture) = 0;
  // Copies every level of a system-memory texture into a texture of the same size and format.
  virtual HRESULT UpdateTexture(Texture& source, Texture& destination) = 0;
  virtual HRESULT Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR color, float z,
                        std::uint32_t stencil) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  virtual HRESULT SetTexture(std::uint32_t stage, Texture* texture) = 0;  // null unbinds
  virtual HRESULT SetMaterial(const D3DMATERIAL8& material) = 0;
  virtual HRESULT SetVertexShader(std::uint32_t fvf) = 0;
  virtual HRESULT SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE type, D3DMATRIX& matrix) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE type, const D3DMATRIX& matrix) = 0;
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
  // The whole back buffer onto the whole client area of the device window.
  virtual HRESULT Present() = 0;
};

class Direct3D8 {
 public:
  virtual ~Direct3D8() = default;
  virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE& mode) = 0;
  virtual HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow,
                               std::uint32_t behaviourFlags, D3DPRESENT_PARAMETERS& parameters,
                               std::shared_ptr<Device>& device) = 0;
};

class D3DX8 {
 public:
  virtual ~D3DX8() = default;
  // Reads a BMP file, scales it to width x height with the filter, builds mipLevels levels
  // (0: the full chain) with the mip filter, alpha 1. No colour key, no info, no palette.
  virtual HRESULT CreateTextureFromFileEx(Device& device, const std::string& file, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                          D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                          std::uint32_t mipFilter, D3DCOLOR colourKey,
                                          std::shared_ptr<Texture>& texture) = 0;
  // The same from the bytes of a BMP file in memory: the same pixels as from that file.
  virtual HRESULT CreateTextureFromFileInMemoryEx(Device& device, std::string_view data, std::uint32_t width,
                                                  std::uint32_t height, std::uint32_t mipLevels, std::uint32_t usage,
                                                  D3DFORMAT format, D3DPOOL pool, std::uint32_t filter,
                                                  std::uint32_t mipFilter, D3DCOLOR colourKey,
                                                  std::shared_ptr<Texture>& texture) = 0;
};

// The DirectX 8 root object.
class DirectX8 {
 public:
  virtual ~DirectX8() = default;
  virtual std::shared_ptr<Direct3D8> Direct3DCreate() = 0;  // null when Direct3D 8 is missing
  virtual std::shared_ptr<D3DX8> CreateD3DX() = 0;
};

}  // namespace veloria::d3d
