// Veloria_R, the preview form: a still picture shown inside the window that the display-settings
// page hands over.
#pragma once

#include <cstdint>
#include <memory>

namespace veloria {

class PreviewForm;
class PreviewPlatform;
class Program;

// A length in pixels as the 16-bit twips of a form's size, halves to the even neighbour; 0 when it
// does not fit.
std::int16_t PixelsToTwips(std::int32_t pixels, double twipsPerPixel);

class Veloria_R {
 public:
  static constexpr const char* kCaption = "Preview Window";

  Veloria_R(PreviewPlatform& platform, Program& program);
  ~Veloria_R();
  Veloria_R(const Veloria_R&) = delete;
  Veloria_R& operator=(const Veloria_R&) = delete;

  // Loads the form, makes it a child of the host window, sizes it and its picture to the host
  // window's area and shows it. The program ends when the form is unloaded.
  void Embed(std::int32_t hostHandle);

 private:
  PreviewPlatform& platform_;
  Program& program_;
  std::unique_ptr<PreviewForm> form_;
};

}  // namespace veloria
