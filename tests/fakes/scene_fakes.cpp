/*
 * Supplies the two vertex-buffer calls of RecordingDevice, which have to deal with a wrapper
 * around the real buffer. CreateVertexBuffer hands the caller a wrapper that copies what is filled
 * into the device's filled vector; SetStreamSource takes the wrapper off again, so the device
 * behind gets only its own buffer.
 */
#include "tests/fakes/scene_fakes.h"

#include <cstring>

namespace veloria::testing {
namespace {

// A buffer that keeps what is filled into it (and passes it on to the device's own buffer).
class RecordingBuffer final : public d3d::VertexBuffer {
 public:
  RecordingBuffer(std::vector<std::uint8_t>& filled, std::shared_ptr<d3d::VertexBuffer> behind)
      : filled_(filled), behind_(std::move(behind)) {}
  d3d::HRESULT Fill(std::uint32_t offset, std::uint32_t bytes, std::uint32_t flags, const void* data) override {
    // Replaces the previous contents and ignores the offset: filled holds just the latest fill,
    // whichever of the device's buffers it went to.
    filled_.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + bytes);
    return behind_ ? behind_->Fill(offset, bytes, flags, data) : d3d::D3D_OK;
  }
  d3d::VertexBuffer* Behind() const { return behind_.get(); }

 private:
  // Refers to the device's own vector, so the device must outlive any fill.
  std::vector<std::uint8_t>& filled_;
  std::shared_ptr<d3d::VertexBuffer> behind_;
};

}  // namespace

d3d::HRESULT RecordingDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                                 d3d::D3DPOOL pool, std::shared_ptr<d3d::VertexBuffer>& buffer) {
  std::shared_ptr<d3d::VertexBuffer> inner;
  const d3d::HRESULT hr = Record({"CreateVertexBuffer", {}, {}, length, usage, fvf},
                                 [&] { return behind_->CreateVertexBuffer(length, usage, fvf, pool, inner); });
  if (d3d::Failed(hr)) return hr;
  // Without a device behind, inner is null here and the wrapper alone answers the fills.
  buffer = std::make_shared<RecordingBuffer>(filled, inner);
  return hr;
}

d3d::HRESULT RecordingDevice::SetStreamSource(std::uint32_t stream, d3d::VertexBuffer* buffer, std::uint32_t stride) {
  // A null buffer casts to null and is passed on as null.
  auto* recording = dynamic_cast<RecordingBuffer*>(buffer);
  d3d::VertexBuffer* inner = recording ? recording->Behind() : buffer;
  return Record({"SetStreamSource", {}, {}, stream, buffer != nullptr, stride},
                [&] { return behind_->SetStreamSource(stream, inner, stride); });
}

}  // namespace veloria::testing
