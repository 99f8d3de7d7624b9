/*
 * Puts the native Direct3D 8 interfaces behind the program's own d3d interfaces. Control runs from
 * CreateWin32DirectX8 through Direct3DCreate and CreateDevice to a device, which makes the vertex
 * buffers and textures; each wrapper owns one COM reference and releases it when it goes. Calls
 * pass on with their enumerations cast and their records copied or reinterpreted, and Direct3D's
 * result code goes back to the caller. Buffers and textures handed to the device must be wrappers
 * of the kinds defined here, otherwise the call is refused as invalid.
 */
#include "platform/win32/d3d8_device.h"

#include <cstring>

#include "platform/d3d_common/d3dx8_texture.h"

namespace veloria::win32 {
namespace {

using d3d::HRESULT;
// Direct3D's own header defines these names as macros.
constexpr HRESULT kOk = d3d::D3D_OK;
// Both constants must be defined above the include of d3d8.h. Below it the macros would replace
// the names after d3d:: and the lines would no longer compile; the code further down uses the
// constants instead.
constexpr HRESULT kInvalidCall = d3d::D3DERR_INVALIDCALL;

}  // namespace
}  // namespace veloria::win32

#include <windows.h>
#include <d3d8.h>

#include "platform/win32/com_object.h"

namespace veloria::win32 {
namespace {

// Our records have Direct3D 8's layouts: the same bytes pass through.
template <typename To, typename From>
To Same(const From& from) {
  // Stops the build when two records differ in size. It does not compare the order of fields, so a
  // change to one of our records still has to follow Direct3D's layout by hand.
  static_assert(sizeof(To) == sizeof(From));
  To to;
  // Copying the bytes avoids reading one type through a pointer to another, which the language
  // does not allow for unrelated types.
  std::memcpy(&to, &from, sizeof to);
  return to;
}

class Win32VertexBuffer final : public d3d::VertexBuffer {
 public:
  // Takes over the reference that the creating call returned, without adding one, so the caller
  // must not release the buffer as well.
  explicit Win32VertexBuffer(IDirect3DVertexBuffer8* buffer) : buffer_(buffer) {}
  // Copies the data in under a lock that is held only for the copy. Null data is refused before
  // the lock is taken, so that no failure leaves the buffer locked by this call; offset and bytes
  // must lie within the buffer.
  HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags, const void* data) override {
    if (!data) return kInvalidCall;
    BYTE* target = nullptr;
    if (const HRESULT hr = buffer_->Lock(offset, bytes, &target, flags); d3d::Failed(hr)) return hr;
    std::memcpy(target, data, bytes);
    // Unlock's own code is the result, so a failure there reaches the caller too.
    return buffer_->Unlock();
  }
  IDirect3DVertexBuffer8* get() const { return buffer_.get(); }

 private:
  Com<IDirect3DVertexBuffer8> buffer_;
};

class Win32Texture final : public d3d::Texture {
 public:
  explicit Win32Texture(IDirect3DTexture8* texture) : texture_(texture) {}
  std::uint32_t GetLevelCount() override { return texture_->GetLevelCount(); }
  // Locks the whole level, since no rectangle is given. The caller's record is written only on
  // success, and its pointer holds until UnlockRect for the same level. Rows lie Pitch bytes
  // apart, which can be more than the width of the texels.
  HRESULT LockRect(std::uint32_t level, d3d::D3DLOCKED_RECT& locked, std::uint32_t flags) override {
    ::D3DLOCKED_RECT rect{};
    if (const HRESULT hr = texture_->LockRect(level, &rect, nullptr, flags); d3d::Failed(hr)) return hr;
    locked.Pitch = rect.Pitch;
    locked.pBits = rect.pBits;
    return kOk;
  }
  HRESULT UnlockRect(std::uint32_t level) override { return texture_->UnlockRect(level); }
  IDirect3DTexture8* get() const { return texture_.get(); }

 private:
  Com<IDirect3DTexture8> texture_;
};

// Forwards each call to the native device and keeps no copy of the state set, so what was last set
// lives in Direct3D alone.
class Win32Device final : public d3d::Device {
 public:
  explicit Win32Device(IDirect3DDevice8* device) : device_(device) {}

  HRESULT SetRenderState(d3d::D3DRENDERSTATETYPE state, std::uint32_t value) override {
    return device_->SetRenderState(static_cast<::D3DRENDERSTATETYPE>(state), value);
  }
  HRESULT SetTextureStageState(std::uint32_t stage, d3d::D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override {
    return device_->SetTextureStageState(stage, static_cast<::D3DTEXTURESTAGESTATETYPE>(type), value);
  }
  // The new buffer goes into the caller's pointer only on success; after a failure the pointer
  // still holds what it held before. CreateTexture works in the same way.
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, d3d::D3DPOOL pool,
                             std::shared_ptr<d3d::VertexBuffer>& buffer) override {
    IDirect3DVertexBuffer8* created = nullptr;
    const HRESULT hr = device_->CreateVertexBuffer(length, usage, fvf, static_cast<::D3DPOOL>(pool), &created);
    if (d3d::Failed(hr)) return hr;
    buffer = std::make_shared<Win32VertexBuffer>(created);
    return hr;
  }
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        d3d::D3DFORMAT format, d3d::D3DPOOL pool, std::shared_ptr<d3d::Texture>& texture) override {
    IDirect3DTexture8* created = nullptr;
    const HRESULT hr = device_->CreateTexture(width, height, levels, usage, static_cast<::D3DFORMAT>(format),
                                              static_cast<::D3DPOOL>(pool), &created);
    if (d3d::Failed(hr)) return hr;
    texture = std::make_shared<Win32Texture>(created);
    return hr;
  }
  HRESULT UpdateTexture(d3d::Texture& source, d3d::Texture& destination) override {
    // The native call needs the native textures, which only our own wrapper can give. The checked
    // cast yields null for another implementation of Texture, and the call is then refused.
    auto* from = dynamic_cast<Win32Texture*>(&source);
    auto* to = dynamic_cast<Win32Texture*>(&destination);
    if (!from || !to) return kInvalidCall;
    return device_->UpdateTexture(from->get(), to->get());
  }
  HRESULT Clear(std::uint32_t count, const d3d::D3DRECT* rects, std::uint32_t flags, d3d::D3DCOLOR colour, float z,
                std::uint32_t stencil) override {
    // The rectangles are passed in place as an array, so their size must match exactly, or each
    // one after the first would be read from the wrong bytes.
    static_assert(sizeof(d3d::D3DRECT) == sizeof(::D3DRECT));
    return device_->Clear(count, reinterpret_cast<const ::D3DRECT*>(rects), flags, colour, z, stencil);
  }
  HRESULT BeginScene() override { return device_->BeginScene(); }
  HRESULT EndScene() override { return device_->EndScene(); }
  HRESULT SetTexture(std::uint32_t stage, d3d::Texture* texture) override {
    auto* win32 = dynamic_cast<Win32Texture*>(texture);
    // A null texture is valid and unbinds the stage. The cast gives null for that as well as for a
    // foreign texture, so the argument itself is tested to tell the two apart.
    if (texture && !win32) return kInvalidCall;
    return device_->SetTexture(stage, win32 ? win32->get() : nullptr);
  }
  HRESULT SetMaterial(const d3d::D3DMATERIAL8& material) override {
    // Makes a native copy to point at; it need only last for the call.
    const ::D3DMATERIAL8 m = Same<::D3DMATERIAL8>(material);
    return device_->SetMaterial(&m);
  }
  // In Direct3D 8 this call also takes a vertex format code in place of a shader handle, which
  // selects the fixed-function pipeline.
  HRESULT SetVertexShader(std::uint32_t fvf) override { return device_->SetVertexShader(fvf); }
  // As in SetTexture, null unbinds and a foreign buffer is refused. The stride is the bytes from
  // one vertex to the next and must fit the format given to SetVertexShader.
  HRESULT SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t stride) override {
    auto* win32 = dynamic_cast<Win32VertexBuffer*>(buffer);
    if (buffer && !win32) return kInvalidCall;
    return device_->SetStreamSource(stream, win32 ? win32->get() : nullptr, stride);
  }
  HRESULT GetTransform(d3d::D3DTRANSFORMSTATETYPE type, d3d::D3DMATRIX& matrix) override {
    ::D3DMATRIX m{};
    const HRESULT hr = device_->GetTransform(static_cast<::D3DTRANSFORMSTATETYPE>(type), &m);
    // On failure the caller's matrix stays as it was, rather than becoming the zeros of the local
    // one.
    if (!d3d::Failed(hr)) matrix = Same<d3d::D3DMATRIX>(m);
    return hr;
  }
  HRESULT SetTransform(d3d::D3DTRANSFORMSTATETYPE type, const d3d::D3DMATRIX& matrix) override {
    const ::D3DMATRIX m = Same<::D3DMATRIX>(matrix);
    return device_->SetTransform(static_cast<::D3DTRANSFORMSTATETYPE>(type), &m);
  }
  // The count is of primitives, not vertices: 2 in a triangle list read 6 vertices from
  // startVertex on, and 2 in a triangle strip read 4.
  HRESULT DrawPrimitive(d3d::D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override {
    return device_->DrawPrimitive(static_cast<::D3DPRIMITIVETYPE>(type), startVertex, primitiveCount);
  }
  // With four nulls the whole back buffer goes to the whole client area of the window the device
  // was created for.
  HRESULT Present() override { return device_->Present(nullptr, nullptr, nullptr, nullptr); }

 private:
  Com<IDirect3DDevice8> device_;
};

class Win32Direct3D8 final : public d3d::Direct3D8 {
 public:
  explicit Win32Direct3D8(IDirect3D8* d3d) : d3d_(d3d) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, d3d::D3DDISPLAYMODE& mode) override {
    ::D3DDISPLAYMODE m{};
    const HRESULT hr = d3d_->GetAdapterDisplayMode(adapter, &m);
    // The fields are set one by one, with the format cast to our enumeration; a failed call leaves
    // the caller's mode alone.
    if (!d3d::Failed(hr)) mode = {m.Width, m.Height, m.RefreshRate, static_cast<d3d::D3DFORMAT>(m.Format)};
    return hr;
  }
  // Copies the parameters into a native record, creates the device and hands back the back
  // buffer's size and format. When creation fails, neither p nor the device pointer changes, so
  // the caller can try again with other values.
  HRESULT CreateDevice(std::uint32_t adapter, d3d::D3DDEVTYPE type, d3d::WindowHandle focusWindow,
                       std::uint32_t behaviourFlags, d3d::D3DPRESENT_PARAMETERS& p,
                       std::shared_ptr<d3d::Device>& device) override {
    ::D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = p.BackBufferWidth;
    parameters.BackBufferHeight = p.BackBufferHeight;
    parameters.BackBufferFormat = static_cast<::D3DFORMAT>(p.BackBufferFormat);
    parameters.BackBufferCount = p.BackBufferCount;
    parameters.MultiSampleType = static_cast<::D3DMULTISAMPLE_TYPE>(p.MultiSampleType);
    parameters.SwapEffect = static_cast<::D3DSWAPEFFECT>(p.SwapEffect);
    parameters.hDeviceWindow = reinterpret_cast<HWND>(p.hDeviceWindow);
    parameters.Windowed = p.Windowed;
    parameters.EnableAutoDepthStencil = p.EnableAutoDepthStencil;
    parameters.AutoDepthStencilFormat = static_cast<::D3DFORMAT>(p.AutoDepthStencilFormat);
    parameters.Flags = p.Flags;
    parameters.FullScreen_RefreshRateInHz = p.FullScreen_RefreshRateInHz;
    parameters.FullScreen_PresentationInterval = p.FullScreen_PresentationInterval;
    IDirect3DDevice8* created = nullptr;
    const HRESULT hr = d3d_->CreateDevice(adapter, static_cast<::D3DDEVTYPE>(type), reinterpret_cast<HWND>(focusWindow),
                                          behaviourFlags, &parameters, &created);
    if (d3d::Failed(hr)) return hr;
    // In a window, a width or height of 0 asks for the client area's size. A caller that passed 0
    // x 0 for an area of 640 x 480 finds 640 and 480 here afterwards.
    p.BackBufferWidth = parameters.BackBufferWidth;  // Direct3D fills in what was left 0
    p.BackBufferHeight = parameters.BackBufferHeight;
    p.BackBufferFormat = static_cast<d3d::D3DFORMAT>(parameters.BackBufferFormat);
    device = std::make_shared<Win32Device>(created);
    return hr;
  }

 private:
  Com<IDirect3D8> d3d_;
};

class Win32DirectX8 final : public d3d::DirectX8 {
 public:
  std::shared_ptr<d3d::Direct3D8> Direct3DCreate() override {
    // The version constant comes from the header used for the build. The runtime returns null when
    // it does not support that version, and the caller gets a null pointer instead of a wrapper.
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    if (!d3d) return nullptr;
    return std::make_shared<Win32Direct3D8>(d3d);
  }
  std::shared_ptr<d3d::D3DX8> CreateD3DX() override { return d3d::CreateD3DX8(); }
};

}  // namespace

// The one way in from outside, as the classes above are local to this file. It makes only the
// wrapper; Direct3D itself is first called in Direct3DCreate, so a failure shows there and not
// here.
std::shared_ptr<d3d::DirectX8> CreateWin32DirectX8() { return std::make_shared<Win32DirectX8>(); }

}  // namespace veloria::win32
