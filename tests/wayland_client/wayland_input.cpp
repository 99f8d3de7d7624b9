// A Wayland client for tests that stays on the compositor's seat: one virtual keyboard and one
// virtual pointer for its whole life (a device made per key would move the keyboard focus), and on
// request a "witness" window that records the keys and buttons it receives. Driven by lines on
// standard input; each line is answered with one line ("ok ..." or "error ...") once the compositor
// has handled it, so a test waits for the answer instead of a time.
//
//   move X Y W H       pointer to (X, Y) of a layout W x H pixels large
//   press B | release B | click B     B: left, right, middle or a Linux button code
//   key [ctrl+][alt+][shift+]NAME     press and release the key of the xkb keysym NAME
//   witness [RRGGBB]   opens the witness window (a toplevel titled "witness"), filled with the colour
//   inhibit on|off     an idle inhibitor on the witness window
//   received           "ok" and what the witness received since the last time: "key:NAME",
//                      "button:CODE", "enter", "leave", separated by blanks
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Filled by OnGlobal during the first roundtrip in main. A global that the compositor does not
// offer stays null; main insists on all of them except inhibitManager, which the inhibit command
// checks itself.
struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
  zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
  zwp_idle_inhibit_manager_v1* inhibitManager = nullptr;
};

template <class T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
  // Binding a higher version than the compositor offers is a protocol error, and a higher one than
  // wanted could bring events the listeners do not expect. Offered 7 and wanted 5 binds 5; offered
  // 3 binds 3.
  return static_cast<T*>(wl_registry_bind(registry, name, interface, offered < wanted ? offered : wanted));
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  const std::string which = interface;
  if (which == wl_compositor_interface.name)
    g->compositor = Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
  if (which == wl_shm_interface.name) g->shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  // With several seats the first one announced is kept, so the virtual devices and the witness
  // share one seat.
  if (which == wl_seat_interface.name && !g->seat)
    g->seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
  if (which == xdg_wm_base_interface.name)
    g->wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
  if (which == zwp_virtual_keyboard_manager_v1_interface.name)
    g->keyboardManager =
        Bind<zwp_virtual_keyboard_manager_v1>(registry, name, &zwp_virtual_keyboard_manager_v1_interface, version, 1);
  if (which == zwlr_virtual_pointer_manager_v1_interface.name)
    g->pointerManager =
        Bind<zwlr_virtual_pointer_manager_v1>(registry, name, &zwlr_virtual_pointer_manager_v1_interface, version, 1);
  if (which == zwp_idle_inhibit_manager_v1_interface.name)
    g->inhibitManager =
        Bind<zwp_idle_inhibit_manager_v1>(registry, name, &zwp_idle_inhibit_manager_v1_interface, version, 1);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// A compositor may treat a client that leaves pings unanswered as hung, so events have to be
// dispatched between commands too.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBaseListener = {OnPing};

// Milliseconds cut to 32 bits, which wrap after about 49.7 days. Wayland timestamps have no fixed
// starting point, so only the differences between them count.
uint32_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// The keyboard: a US keymap handed to the compositor, and the modifier state kept by xkbcommon.
class Keyboard {
 public:
  Keyboard(const Globals& g) {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
    keymap_ = context_ ? xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    // Leaves device_ null, which ready() reports. The destructor copes with this half-built state,
    // since the xkb unref functions accept null.
    if (!keymap_) return;
    state_ = xkb_state_new(keymap_);
    device_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboardManager, g.seat);
    char* text = xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The format asks for a null-terminated string, so the terminator is counted and sent as well.
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("veloria-keymap", MFD_CLOEXEC);
    // The keymap has to go out before the first key, as the protocol makes a key without a keymap
    // an error. libwayland duplicates the descriptor when it queues the request, so this one can
    // be closed right after.
    if (fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size))
      zwp_virtual_keyboard_v1_keymap(device_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    if (fd >= 0) close(fd);
    std::free(text);
  }
  ~Keyboard() {
    if (device_) zwp_virtual_keyboard_v1_destroy(device_);
    xkb_state_unref(state_);
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
  }
  bool ready() const { return device_ != nullptr; }

  // The evdev code of the first key that gives the keysym on its first level; whether shift is needed.
  std::optional<uint32_t> CodeOf(const std::string& name, bool& shifted) const {
    // Names are matched with their case: "a" and "A" are different keysyms, and the Enter key is
    // "Return".
    const xkb_keysym_t wanted = xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return std::nullopt;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap_); code <= xkb_keymap_max_keycode(keymap_); ++code) {
      // Level 0 is the plain key and level 1 the one with shift, both in the first layout. "a" is
      // found at xkb code 38, level 0, so the result is 30 unshifted; "A" is the same key at level
      // 1, so 30 with shifted set.
      for (xkb_level_index_t level = 0; level < 2; ++level) {
        const xkb_keysym_t* syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap_, code, 0, level, &syms) == 1 && syms[0] == wanted) {
          shifted = level == 1;
          return code - 8;  // xkb keycodes are evdev codes + 8
        }
      }
    }
    return std::nullopt;
  }

  // A state of its own for a receiver of this keymap's keys.
  xkb_state* NewState() const { return xkb_state_new(keymap_); }

  // The protocol carries modifiers in a request of their own, so the state is updated and sent
  // after each key. For left shift, code 42 goes to the compositor and 42 + 8 = 50 to xkbcommon,
  // and the modifiers that follow then contain Shift.
  void Send(uint32_t code, bool pressed) {
    zwp_virtual_keyboard_v1_key(device_, NowMs(), code,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    xkb_state_update_key(state_, code + 8, pressed ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(device_, xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE));
  }

 private:
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  zwp_virtual_keyboard_v1* device_ = nullptr;
};

// The witness: a toplevel filled with one colour that writes down the input it receives.
class Witness {
 public:
  Witness(const Globals& g, const Keyboard& keyboard, uint32_t colour)
      : g_(g), keys_(keyboard.NewState()), colour_(colour) {
    surface_ = wl_compositor_create_surface(g.compositor);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(g.wmBase, surface_);
    xdg_surface_add_listener(xdgSurface_, &kSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "witness");
    xdg_toplevel_set_app_id(toplevel_, "veloria-witness");
    // xdg-shell wants a first commit without a buffer. The compositor answers it with a configure,
    // and only then may a buffer be attached, so the window is not yet mapped when the constructor
    // returns.
    wl_surface_commit(surface_);
    // Asking a seat for a kind of device it has never had is a protocol error, so the order
    // matters: the session makes its virtual keyboard and pointer before any witness.
    keyboardEvents_ = wl_seat_get_keyboard(g.seat);
    wl_keyboard_add_listener(keyboardEvents_, &kKeyboardListener, this);
    pointerEvents_ = wl_seat_get_pointer(g.seat);
    wl_pointer_add_listener(pointerEvents_, &kPointerListener, this);
  }
  ~Witness() {
    if (inhibitor_) zwp_idle_inhibitor_v1_destroy(inhibitor_);
    wl_pointer_release(pointerEvents_);
    wl_keyboard_release(keyboardEvents_);
    if (buffer_) wl_buffer_destroy(buffer_);
    // The protocol fixes this order: the toplevel role goes before its xdg_surface, and that
    // before the wl_surface beneath it.
    xdg_toplevel_destroy(toplevel_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
    xkb_state_unref(keys_);
  }
  // The buffer first appears in Fill, which runs from OnConfigure, so this turns true only while
  // events are being dispatched.
  bool mapped() const { return buffer_ != nullptr; }

  // Repeating the same state changes nothing: a second "on" keeps the inhibitor there is, and an
  // "off" without one destroys nothing.
  void Inhibit(bool on) {
    if (on && !inhibitor_) inhibitor_ = zwp_idle_inhibit_manager_v1_create_inhibitor(g_.inhibitManager, surface_);
    if (!on && inhibitor_) {
      zwp_idle_inhibitor_v1_destroy(inhibitor_);
      inhibitor_ = nullptr;
    }
    wl_surface_commit(surface_);
  }
  // The swap empties the record, so each event is reported once.
  std::string TakeReceived() {
    std::string text;
    text.swap(received_);
    return text;
  }

 private:
  // Every entry starts with a blank, so the text can be put straight after "ok", as in "ok key:a
  // button:272".
  void Note(const std::string& what) { received_ += " " + what; }

  void Fill(int32_t width, int32_t height) {
    // A configure size of 0 leaves the choice to the client. With 200 x 200 the stride is 800
    // bytes and the buffer 160000.
    if (width <= 0) width = 200;
    if (height <= 0) height = 200;
    if (buffer_) wl_buffer_destroy(buffer_);
    const int32_t stride = width * 4;
    const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("veloria-witness", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels != MAP_FAILED) {
      auto* p = static_cast<uint32_t*>(pixels);
      for (size_t i = 0; i < size / 4; ++i) p[i] = 0xff000000u | colour_;
      munmap(pixels, size);
    }
    wl_shm_pool* pool = wl_shm_create_pool(g_.shm, fd, static_cast<int32_t>(size));
    buffer_ = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, so the pool and the
    // descriptor are no longer needed.
    wl_shm_pool_destroy(pool);
    close(fd);
    // Attach and damage are only pending until the surface is committed, which OnConfigure does
    // after this returns.
    wl_surface_attach(surface_, buffer_, 0, 0);
    wl_surface_damage(surface_, 0, 0, width, height);
  }

  // Ends a configure sequence. The toplevel's size event comes before it, so width_ and height_
  // are up to date here, and the acknowledgement has to precede the commit that answers it.
  static void OnConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* self = static_cast<Witness*>(data);
    xdg_surface_ack_configure(surface, serial);
    self->Fill(self->width_, self->height_);
    wl_surface_commit(self->surface_);
  }
  // Only remembers the size; drawing waits for the xdg_surface configure that completes the
  // sequence.
  static void OnToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    auto* self = static_cast<Witness*>(data);
    self->width_ = width;
    self->height_ = height;
  }
  // A request to close is ignored: the witness stays until the session ends.
  static void OnClose(void*, xdg_toplevel*) {}
  static void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
  static void OnCapabilities(void*, xdg_toplevel*, wl_array*) {}

  // The receiver owns the descriptor and would leak one per keymap event without this close. The
  // keymap itself is not read, because keys_ comes from the one this client sent.
  static void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
  // Keyboard focus is noted as "focus" and "unfocus", which keeps it apart from the pointer's
  // "enter" and "leave".
  static void OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    static_cast<Witness*>(data)->Note("focus");
  }
  static void OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
    static_cast<Witness*>(data)->Note("unfocus");
  }
  // Notes presses only. The name takes in the modifiers reported so far: shift with key 30 is
  // noted as "key:Shift_L" and then "key:A".
  static void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto* self = static_cast<Witness*>(data);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    char name[64] = "?";
    xkb_keysym_get_name(xkb_state_key_get_one_sym(self->keys_, key + 8), name, sizeof name);
    self->Note(std::string("key:") + name);
  }
  static void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                          uint32_t group) {
    // Takes over the compositor's masks whole. This state is never fed single keys as well, since
    // xkbcommon advises against mixing the two ways of updating one state.
    xkb_state_update_mask(static_cast<Witness*>(data)->keys_, depressed, latched, locked, 0, 0, group);
  }
  static void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

  static void OnPointerEnter(void* data, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t) {
    static_cast<Witness*>(data)->Note("enter");
  }
  static void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    static_cast<Witness*>(data)->Note("leave");
  }
  static void OnMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
  static void OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    // The code is written in decimal, so the left button, 0x110, appears as "button:272".
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) static_cast<Witness*>(data)->Note("button:" + std::to_string(button));
  }
  static void OnAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
  static void OnFrame(void*, wl_pointer*) {}
  static void OnAxisSource(void*, wl_pointer*, uint32_t) {}
  static void OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
  static void OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
  static void OnAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

  // libwayland calls listener entries by position, so they must stand in the protocol's order of
  // events. An event that can arrive needs a function even if it does nothing, since a null entry
  // aborts the client.
  static constexpr xdg_surface_listener kSurfaceListener = {OnConfigure};
  static constexpr xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnClose, OnBounds, OnCapabilities};
  static constexpr wl_keyboard_listener kKeyboardListener = {OnKeymap, OnKeyboardEnter, OnKeyboardLeave,
                                                             OnKey,    OnModifiers,     OnRepeatInfo};
  static constexpr wl_pointer_listener kPointerListener = {OnPointerEnter, OnPointerLeave, OnMotion,     OnButton,
                                                           OnAxis,         OnFrame,        OnAxisSource, OnAxisStop,
                                                           OnAxisDiscrete, OnAxisValue120};

  // Refers to the object in main, which outlives the session and so the witness.
  const Globals& g_;
  xkb_state* keys_;  // the modifiers as the compositor reports them to this window
  uint32_t colour_;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_keyboard* keyboardEvents_ = nullptr;
  wl_pointer* pointerEvents_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  zwp_idle_inhibitor_v1* inhibitor_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  std::string received_;
};

std::optional<uint32_t> ButtonCode(const std::string& name) {
  if (name == "left") return BTN_LEFT;
  if (name == "right") return BTN_RIGHT;
  if (name == "middle") return BTN_MIDDLE;
  char* end = nullptr;
  // Base 0 accepts decimal, hexadecimal and octal, so "272" and "0x110" both mean the left button.
  // Anything left over after the number, as in "12x", makes the name unknown.
  const unsigned long code = std::strtoul(name.c_str(), &end, 0);
  if (name.empty() || *end) return std::nullopt;
  return static_cast<uint32_t>(code);
}

class Session {
 public:
  Session(wl_display* display, const Globals& g)
      : display_(display),
        g_(g),
        keyboard_(g),
        pointer_(zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointerManager, g.seat)) {}
  ~Session() {
    // The window goes first and keyboard_ last, after this body, so the virtual devices outlast
    // the window that listens to them.
    witness_.reset();
    zwlr_virtual_pointer_v1_destroy(pointer_);
  }
  bool ready() const { return keyboard_.ready() && pointer_; }

  // The answer to one command line.
  std::string Handle(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer = Run(command, in);
    // Run only queues requests. The roundtrip sends them and returns once the compositor has
    // handled them and the events it sent before its reply have been dispatched.
    if (wl_display_roundtrip(display_) < 0) return "error lost the compositor";
    // Collected after the roundtrip, so that events still on their way when the command came are
    // included.
    if (command == "received" && answer == "ok" && witness_) answer += witness_->TakeReceived();
    return answer;
  }

 private:
  std::string Run(const std::string& command, std::istringstream& in) {
    if (command == "move") {
      uint32_t x = 0, y = 0, w = 0, h = 0;
      // The position is a fraction of the layout, so a zero width or height has no meaning: "move
      // 50 50 100 100" is the middle at any real size.
      if (!(in >> x >> y >> w >> h) || w == 0 || h == 0) return "error move X Y W H";
      zwlr_virtual_pointer_v1_motion_absolute(pointer_, NowMs(), x, y, w, h);
      // A frame closes a group of pointer events; a compositor may hold them back until it comes.
      zwlr_virtual_pointer_v1_frame(pointer_);
      return "ok";
    }
    if (command == "press" || command == "release" || command == "click") {
      std::string name;
      in >> name;
      const std::optional<uint32_t> button = ButtonCode(name);
      if (!button) return "error unknown button " + name;
      // A click passes both conditions and sends press then release; the other two commands pass
      // one each.
      if (command != "release") Button(*button, true);
      if (command != "press") Button(*button, false);
      return "ok";
    }
    if (command == "key") {
      std::string chord;
      in >> chord;
      return Key(chord);
    }
    if (command == "witness") {
      // With no further word on the line the extraction fails and leaves this default in place.
      std::string colour = "ff00ff";
      in >> colour;
      // A second "witness" command keeps the window and its first colour.
      if (!witness_)
        witness_ =
            std::make_unique<Witness>(g_, keyboard_, static_cast<uint32_t>(std::strtoul(colour.c_str(), nullptr, 16)));
      // The window gets its buffer from a configure event, so the answer waits here until one has
      // been dispatched.
      while (!witness_->mapped())
        if (wl_display_dispatch(display_) < 0) return "error lost the compositor";
      return "ok";
    }
    if (command == "inhibit") {
      std::string state;
      in >> state;
      if (state != "on" && state != "off") return "error inhibit on|off";
      if (!witness_ || !g_.inhibitManager) return "error no witness window or no idle inhibitor";
      witness_->Inhibit(state == "on");
      return "ok";
    }
    if (command == "received") return witness_ ? "ok" : "error no witness window";
    return "error unknown command " + command;
  }

  void Button(uint32_t button, bool pressed) {
    zwlr_virtual_pointer_v1_button(pointer_, NowMs(), button,
                                   pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
  }

  std::string Key(std::string chord) {
    std::vector<uint32_t> held;
    // Prefixes are taken off in this fixed order, so "ctrl+shift+a" works, while "shift+ctrl+a"
    // leaves "ctrl+a", which is no key name.
    for (const auto& [prefix, modifier] :
         {std::pair<std::string, uint32_t>{"ctrl+", KEY_LEFTCTRL}, {"alt+", KEY_LEFTALT}, {"shift+", KEY_LEFTSHIFT}}) {
      if (chord.rfind(prefix, 0) == 0) {
        held.push_back(modifier);
        chord.erase(0, prefix.size());
      }
    }
    bool shifted = false;
    const std::optional<uint32_t> code = keyboard_.CodeOf(chord, shifted);
    if (!code) return "error unknown key " + chord;
    if (shifted) held.push_back(KEY_LEFTSHIFT);
    // Modifiers go down before the key and come up after it in reverse. "ctrl+A" sends ctrl, shift
    // and key 30 down, then 30, shift and ctrl up.
    for (uint32_t modifier : held) keyboard_.Send(modifier, true);
    keyboard_.Send(*code, true);
    keyboard_.Send(*code, false);
    for (auto it = held.rbegin(); it != held.rend(); ++it) keyboard_.Send(*it, false);
    return "ok";
  }

  wl_display* display_;
  const Globals& g_;
  Keyboard keyboard_;
  zwlr_virtual_pointer_v1* pointer_;
  std::unique_ptr<Witness> witness_;
};

// Dispatches the compositor's events while waiting for the next line, so the witness keeps answering
// pings and configures between commands.
bool NextLine(wl_display* display, std::string& line) {
  // Kept between calls, because one read can bring several lines. After "key a\nkey b\n" the
  // second call returns "key b" without polling.
  static std::string pending;
  for (;;) {
    const size_t end = pending.find('\n');
    if (end != std::string::npos) {
      line = pending.substr(0, end);
      pending.erase(0, end + 1);
      return true;
    }
    // Events already read from the socket would not wake poll, so they are handled first. The
    // flush then sends out replies such as pongs before the wait, which has no time limit.
    wl_display_dispatch_pending(display);
    wl_display_flush(display);
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wl_display_get_fd(display), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) return false;
    if (fds[1].revents & (POLLERR | POLLHUP)) return false;
    if ((fds[1].revents & POLLIN) && wl_display_dispatch(display) < 0) return false;
    // A closed pipe may report POLLHUP without POLLIN. The read then returns 0 and ends the loop;
    // a last line without a newline is dropped.
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      char buffer[512];
      const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0) return false;
      pending.append(buffer, static_cast<size_t>(got));
    }
  }
}

}  // namespace

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::printf("error no Wayland display\n");
    return 1;
  }
  Globals g;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &g);
  // The globals are announced during this roundtrip, so the fields can be checked only after it.
  wl_display_roundtrip(display);
  if (!g.compositor || !g.shm || !g.seat || !g.wmBase || !g.keyboardManager || !g.pointerManager) {
    std::printf("error the compositor lacks a global this client needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(g.wmBase, &kWmBaseListener, nullptr);
  int status = 0;
  {
    // The block ends the session, and with it all its Wayland objects, before the display is
    // disconnected.
    Session session(display, g);
    wl_display_roundtrip(display);
    if (!session.ready()) {
      std::printf("error no virtual keyboard or pointer\n");
      return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered in full, so without the flush the test would wait for a line
    // that never leaves this process.
    std::fflush(stdout);
    std::string line;
    while (NextLine(display, line)) {
      const std::string answer = session.Handle(line);
      std::printf("%s\n", answer.c_str());
      std::fflush(stdout);
      if (answer == "error lost the compositor") {
        status = 1;
        break;
      }
    }
  }
  // Sends the requests that destroyed the session's objects and waits until the compositor has
  // handled them.
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return status;
}
