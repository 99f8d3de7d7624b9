/*
 * Decodes the first frame of an in-memory picture through a chain of WIC objects: stream, decoder,
 * frame, then a converter to 24-bit BGR. The converted rows are copied into an Image and reordered
 * to RGB. A failure at any step returns nothing.
 */
#include "platform/win32/wic_picture.h"

#include <windows.h>
#include <wincodec.h>

#include <utility>

#include "platform/win32/com_object.h"

namespace veloria {
namespace {

using win32::Com;

// COM for the current thread while it lives; left alone when it was initialised already.
class ComApartment {
 public:
  // S_FALSE, for a thread already initialised in this mode, is a success too and needs its own
  // CoUninitialize; RPC_E_CHANGED_MODE is a failure and must not be balanced.
  ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialised_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialised_;
};

}  // namespace

std::optional<Image> DecodePicture(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > MAXDWORD) return std::nullopt;
  // Declared before the COM pointers so that it is destroyed after them, once their interfaces are
  // released.
  ComApartment apartment;
  Com<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(factory.out()))))
    return std::nullopt;
  Com<IWICStream> stream;
  // The stream reads the caller's bytes in place, so they must stay valid until decoding ends.
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                          static_cast<DWORD>(bytes.size()))))
    return std::nullopt;
  Com<IWICBitmapDecoder> decoder;
  Com<IWICBitmapFrameDecode> frame;
  Com<IWICFormatConverter> converter;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnLoad, decoder.out())) ||
      FAILED(decoder->GetFrame(0, frame.out())) || FAILED(factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return std::nullopt;
  UINT width = 0, height = 0;
  // The frame's size: Wine's converter reports none.
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x4000 || height > 0x4000)
    return std::nullopt;
  // At the limit of 16384 x 16384 the pixels take 805306368 bytes, which still fits an int.
  Image image(static_cast<int>(width), static_cast<int>(height));
  // Rows are packed without padding: 5 pixels take 15 bytes, not 16.
  if (FAILED(converter->CopyPixels(nullptr, width * 3, static_cast<UINT>(image.rgb.size()), image.rgb.data())))
    return std::nullopt;
  for (size_t i = 0; i + 2 < image.rgb.size(); i += 3) std::swap(image.rgb[i], image.rgb[i + 2]);  // BGR to RGB
  return image;
}

}  // namespace veloria
