// The seat's keyboard and pointer over the program's surfaces: any key or button pressed is
// handed on, and the pointer shows no cursor while it is over them.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>

namespace veloria {

class WaylandSeat {
 public:
  static constexpr std::uint32_t kVersion = 5;  // the newest this code knows

  explicit WaylandSeat(wl_seat* seat);
  ~WaylandSeat();
  WaylandSeat(const WaylandSeat&) = delete;
  WaylandSeat& operator=(const WaylandSeat&) = delete;

  // Runs for every key press and button press on one of the program's surfaces.
  void OnKeyOrButtonDown(std::function<void()> handler) { onKeyOrButton_ = std::move(handler); }

 private:
  static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
  static void Name(void*, wl_seat*, const char*) {}
  static void PointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t);
  static void Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state);
  static void Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state);
  static void Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t descriptor, std::uint32_t);
  void Pressed();

  wl_seat* seat_;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  std::function<void()> onKeyOrButton_;
};

}  // namespace veloria
