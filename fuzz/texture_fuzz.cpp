// The glow texture made from whatever the sprite file holds, as the scene makes it: the BMP read
// from the file (else from memory), scaled to 256 x 256 with the full mip chain, on the software
// device.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/d3d8.h"
#include "platform/soft/soft_device.h"
#include "scene/scene_window.h"

namespace {

using namespace veloria;

struct Scene {
  std::shared_ptr<d3d::DirectX8> root = soft::CreateSoftDirectX8([](const Image&) {});
  std::shared_ptr<d3d::D3DX8> d3dx = root->CreateD3DX();
  std::shared_ptr<d3d::Device> device;
  std::string spriteFile = "/tmp/veloria-fuzz-texture-" + std::to_string(getpid()) + ".bmp";

  Scene() {
    std::shared_ptr<d3d::Direct3D8> direct3d = root->Direct3DCreate();
    d3d::D3DDISPLAYMODE mode{};
    direct3d->GetAdapterDisplayMode(d3d::D3DADAPTER_DEFAULT, mode);
    d3d::D3DPRESENT_PARAMETERS parameters = ScenePresentParameters(mode.Format, 0);
    direct3d->CreateDevice(d3d::D3DADAPTER_DEFAULT, d3d::D3DDEVTYPE_HAL, 0, d3d::D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                           parameters, device);
    if (!device) std::abort();
  }
  ~Scene() { unlink(spriteFile.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene scene;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(scene.spriteFile, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The same bytes as the file and as the sprite in memory: both readings meet them.
  std::shared_ptr<d3d::Texture> texture;
  CreateLightTexture(*scene.d3dx, *scene.device, scene.spriteFile, bytes, texture);
  if (texture && texture->GetLevelCount() != 9) std::abort();  // 256, 128, ... 1
  return 0;
}
