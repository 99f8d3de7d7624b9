// The scene window's platform in tests: a DirectX 8 root whose device and D3DX8 record what is
// asked of them and read the files of the null platform's store; its program, whose ending is
// counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/d3d8.h"
#include "platform/files.h"
#include "platform/forms.h"
#include "platform/null/null_forms.h"
#include "tests/fakes/scene_fakes.h"

namespace veloria::testing {

// One texture creation as it was asked for. Both creation methods below fill it by position, so a
// field moved or added here must be moved or added in their lists too.
struct TextureRequest {
  std::string file;  // empty for a texture from memory
  bool fileReadable = false;
  std::string bytes;  // the BMP bytes of a texture from memory
  std::uint32_t width = 0, height = 0, levels = 99, usage = 99, filter = 0, mipFilter = 0;
  d3d::D3DFORMAT format{};
  d3d::D3DPOOL pool{};
};

// A texture without pixels: locking it fails, so code under test can hold and bind it but not
// write into it.
class FakeTexture final : public d3d::Texture {
 public:
  std::uint32_t GetLevelCount() override { return 9; }
  d3d::HRESULT LockRect(std::uint32_t, d3d::D3DLOCKED_RECT&, std::uint32_t) override { return d3d::D3DERR_INVALIDCALL; }
  d3d::HRESULT UnlockRect(std::uint32_t) override { return d3d::D3DERR_INVALIDCALL; }
};

// A DirectX 8 root whose device records its calls and whose D3DX8 records the texture asked for.
class RecordingDirectX final : public d3d::DirectX8, public d3d::Direct3D8, public d3d::D3DX8 {
 public:
  explicit RecordingDirectX(Files& files) : files_(files) {}

  // Has no device behind it, so its calls succeed unless failOn names them. Each successful
  // CreateDevice hands out this same object, which lets a test set failOn beforehand and read the
  // calls afterwards.
  std::shared_ptr<RecordingDevice> device = std::make_shared<RecordingDevice>();
  std::vector<TextureRequest> textures;
  d3d::D3DPRESENT_PARAMETERS parameters{};
  d3d::WindowHandle focusWindow = 0;
  bool failDevice = false;

  // The pointer shares ownership with an empty shared_ptr: it is not null, yet it owns nothing and
  // deletes nothing. The test keeps this object alive for as long as the returned pointers are
  // used.
  std::shared_ptr<d3d::Direct3D8> Direct3DCreate() override { return {std::shared_ptr<void>(), this}; }
  std::shared_ptr<d3d::D3DX8> CreateD3DX() override { return {std::shared_ptr<void>(), this}; }
  d3d::HRESULT GetAdapterDisplayMode(std::uint32_t, d3d::D3DDISPLAYMODE& mode) override {
    mode = {1024, 768, 60, d3d::D3DFMT_X8R8G8B8};
    return d3d::D3D_OK;
  }
  d3d::HRESULT CreateDevice(std::uint32_t, d3d::D3DDEVTYPE, d3d::WindowHandle window, std::uint32_t,
                            d3d::D3DPRESENT_PARAMETERS& p, std::shared_ptr<d3d::Device>& created) override {
    // Noted before the failure check, so a test can look at the parameters and the window of a
    // refused creation as well. In that case created is left as it was.
    parameters = p;
    focusWindow = window;
    if (failDevice) return d3d::D3DERR_NOTAVAILABLE;
    created = device;
    return d3d::D3D_OK;
  }
  d3d::HRESULT CreateTextureFromFileEx(d3d::Device&, const std::string& file, std::uint32_t width, std::uint32_t height,
                                       std::uint32_t levels, std::uint32_t usage, d3d::D3DFORMAT format,
                                       d3d::D3DPOOL pool, std::uint32_t filter, std::uint32_t mipFilter, d3d::D3DCOLOR,
                                       std::shared_ptr<d3d::Texture>& texture) override {
    const bool readable = files_.CanOpenForReading(file);
    // Recorded before the answer is known: a missing file still leaves an entry, with fileReadable
    // false. The file is only checked for opening; its contents are not decoded, so any readable
    // file yields a texture.
    textures.push_back({file, readable, {}, width, height, levels, usage, filter, mipFilter, format, pool});
    if (!readable) return d3d::D3DERR_NOTAVAILABLE;
    texture = std::make_shared<FakeTexture>();
    return d3d::D3D_OK;
  }
  d3d::HRESULT CreateTextureFromFileInMemoryEx(d3d::Device&, std::string_view data, std::uint32_t width,
                                               std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                               d3d::D3DFORMAT format, d3d::D3DPOOL pool, std::uint32_t filter,
                                               std::uint32_t mipFilter, d3d::D3DCOLOR,
                                               std::shared_ptr<d3d::Texture>& texture) override {
    // The bytes are copied because the view need not outlive the call. Here fileReadable is false
    // only because no file is involved, and the request succeeds whatever the data holds, even
    // when it is empty.
    textures.push_back({"", false, std::string(data), width, height, levels, usage, filter, mipFilter, format, pool});
    texture = std::make_shared<FakeTexture>();
    return d3d::D3D_OK;
  }

 private:
  // Not owned: the store must outlive this object.
  Files& files_;
};

}  // namespace veloria::testing
