/*
 * Turns a Wayland seat's input into a single press callback and hides the cursor. The seat
 * announces its capabilities in an event, and the keyboard and pointer objects are made from
 * there, each with a table of static handlers. Those handlers get the object back through the data
 * pointer, and a key press and a button press both end in Pressed.
 */
#include "platform/wayland/wayland_seat.h"

#include <unistd.h>

namespace veloria {
namespace {

// One empty handler for whatever signature an event has. The slots have to be filled, since
// libwayland aborts when an event arrives whose handler is null.
template <typename... Arguments>
void Ignored(void*, Arguments...) {}

}  // namespace

WaylandSeat::WaylandSeat(wl_seat* seat) : seat_(seat) {
  // libwayland keeps a pointer to the table and does not copy it, so the table must outlive this
  // call; hence static, here and below.
  static const wl_seat_listener listener = {Capabilities, Name};
  wl_seat_add_listener(seat_, &listener, this);
}

WaylandSeat::~WaylandSeat() {
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  wl_seat_destroy(seat_);
}

void WaylandSeat::Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities) {
  auto* self = static_cast<WaylandSeat*>(data);
  // The event can come again when devices change; the null check keeps a second keyboard from
  // being made.
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !self->keyboard_) {
    static const wl_keyboard_listener listener = {
        Keymap,
        Ignored<wl_keyboard*, std::uint32_t, wl_surface*, wl_array*>,
        Ignored<wl_keyboard*, std::uint32_t, wl_surface*>,
        Key,
        Ignored<wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>,
        Ignored<wl_keyboard*, std::int32_t, std::int32_t>};
    self->keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(self->keyboard_, &listener, self);
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !self->pointer_) {
    static const wl_pointer_listener listener = {PointerEnter,
                                                 Ignored<wl_pointer*, std::uint32_t, wl_surface*>,
                                                 Ignored<wl_pointer*, std::uint32_t, wl_fixed_t, wl_fixed_t>,
                                                 Button,
                                                 Ignored<wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t>,
                                                 Ignored<wl_pointer*>,
                                                 Ignored<wl_pointer*, std::uint32_t>,
                                                 Ignored<wl_pointer*, std::uint32_t, std::uint32_t>,
                                                 Ignored<wl_pointer*, std::uint32_t, std::int32_t>,
                                                 Ignored<wl_pointer*, std::uint32_t, std::int32_t>};
    self->pointer_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(self->pointer_, &listener, self);
  }
}

void WaylandSeat::PointerEnter(void*, wl_pointer* pointer, std::uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
  // No cursor surface: the pointer is hidden over every surface of the program.
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

void WaylandSeat::Button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<WaylandSeat*>(data)->Pressed();
}

// Keys already held when a surface gains focus are listed in the ignored enter event, so they do
// not count as presses.
void WaylandSeat::Key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED) static_cast<WaylandSeat*>(data)->Pressed();
}

// The received descriptor belongs to the client; left open, each keymap event would leak one.
void WaylandSeat::Keymap(void*, wl_keyboard*, std::uint32_t, std::int32_t descriptor, std::uint32_t) {
  close(descriptor);  // keys are not told apart: any key ends the screensaver
}

void WaylandSeat::Pressed() {
  if (onKeyOrButton_) {
    const auto handler = onKeyOrButton_;  // the handler may replace itself
    handler();
  }
}

}  // namespace veloria
