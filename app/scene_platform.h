// What every mode that shows the light scene takes from the platform: forms, the loop and its
// timers, files, the clock, the program's end, the music's multimedia and the scene's devices.
#pragma once

#include <functional>
#include <memory>

#include "core/image.h"
#include "platform/d3d8.h"

namespace veloria {

class Clock;
class EventLoop;
class Files;
class Form;
class Forms;
class Multimedia;
class Program;

struct ScenePlatform {
  Forms& forms;
  EventLoop& loop;
  Files& files;
  Clock& clock;
  Program& program;
  // The multimedia services that the music reaches; made when the music is first needed.
  std::function<std::unique_ptr<Multimedia>()> createMultimedia;
  // The DirectX 8 root object for devices that draw into the scene window.
  std::function<std::shared_ptr<d3d::DirectX8>(Form& window)> createDirectX;
  Image glowSprite;  // the picture of the scene's Pic_Light
};

}  // namespace veloria
