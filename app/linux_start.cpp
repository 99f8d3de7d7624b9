/*
 * Turns the argument list into one LinuxStart. A single pass over the arguments collects the
 * options and notes two facts: whether hack mode was asked for outright, and whether anything
 * foreign to XScreenSaver turned up. Help, version and a bad value end the pass at once, so the
 * first of them in the list decides. After the pass an explicit request wins, then the daemon's
 * window, and whatever is left becomes a Windows command line.
 */
#include "app/linux_start.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <utility>

#include "app/command_line.h"

namespace veloria {
namespace {

// "--name" and "-name" are the same option; the name without its dashes.
std::string_view OptionName(std::string_view argument) {
  // The longer prefix is tested first; otherwise "--root" would come out as "-root". Text without
  // a dash, such as "/s", gives an empty name, which matches no option.
  if (argument.starts_with("--")) return argument.substr(2);
  if (argument.starts_with("-")) return argument.substr(1);
  return {};
}

constexpr std::array<std::string_view, 5> kIgnoredFlags = {"window", "mono", "install", "noinstall", "pair"};
constexpr std::array<std::string_view, 2> kIgnoredWithValue = {"visual", "display"};

bool Contains(const auto& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += ' ';
    text += arguments[i];
  }
  return text;
}

// "/p 0x20002c" as "/p 2097196": Main reads the window id in decimal.
std::string WithDecimalPreviewId(std::string text) {
  if (ModeLetter(text) != "P" || text.size() < 4) return text;
  const size_t first = text.find_first_not_of(' ', 3);
  // Only a lower-case "0x" is converted; a decimal id passes through unchanged.
  if (first == std::string::npos || text.compare(first, 2, "0x") != 0) return text;
  const size_t end = text.find(' ', first);
  const std::uint32_t id = ReadWindowId(text.substr(first, end == std::string::npos ? end : end - first));
  // PreviewHandle returns a signed 32-bit number, so a larger id is left as written.
  if (id == 0 || id > 0x7FFFFFFFu) return text;
  // Keeps the first three characters ("/p ") and drops whatever follows the id.
  return text.substr(0, 3) + std::to_string(id);
}

LinuxStart Only(LinuxStart::Kind kind) {
  LinuxStart start;
  start.kind = kind;
  return start;
}

LinuxStart Bad(std::string error) {
  LinuxStart bad = Only(LinuxStart::Kind::BadOptions);
  bad.error = std::move(error);
  return bad;
}

// -lights N: 1 to 15 in decimal, else 0.
int ReadLights(const std::string& text) {
  int lights = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), lights);
  // The whole text has to be the number: "7" gives 7, while "7x", "+7" and "16" give 0.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return 0;
  return lights >= 1 && lights <= kMostHackLights ? lights : 0;
}

}  // namespace

std::uint32_t ReadWindowId(const std::string& text) {
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    // from_chars knows no "0x" prefix: it would read the 0 and stop at the x.
    digits.remove_prefix(2);
    base = 16;
  }
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id, base);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
  return id;
}

LinuxStart ReadLinuxStart(const std::vector<std::string>& arguments, const char* xscreensaverWindow) {
  LinuxStart start;
  bool onlyXScreenSaverOptions = true;
  bool explicitHack = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view name = OptionName(arguments[i]);
    if (name == "h" || name == "help") return Only(LinuxStart::Kind::Help);
    if (name == "version") return Only(LinuxStart::Kind::Version);
    if (name == "root") {
      explicitHack = start.root = true;
    } else if (name == "window-id") {
      explicitHack = true;
      // A missing value and an unreadable one both end as 0, which is reported below.
      start.window = i + 1 < arguments.size() ? ReadWindowId(arguments[++i]) : 0;
      if (start.window == 0) return Bad("-window-id needs an X window id, in decimal or in hexadecimal with 0x");
    } else if (name == "lights") {
      start.lights = i + 1 < arguments.size() ? ReadLights(arguments[++i]) : 0;
      if (start.lights == 0) return Bad("-lights needs a number from 1 to 15");
    } else if (name == "fps" || name == "no-fps") {
      start.showFrameRate = name == "fps";
    } else if (Contains(kIgnoredWithValue, name) && i + 1 < arguments.size()) {
      if (name == "display") start.display = arguments[i + 1];
      ++i;
    } else if (!Contains(kIgnoredFlags, name)) {
      onlyXScreenSaverOptions = false;
    }
  }
  if (explicitHack) {
    // A window named outright wins over -root; under the daemon its window is the root's stand-in.
    if (start.root && start.window == 0 && xscreensaverWindow) start.window = ReadWindowId(xscreensaverWindow);
    // From here root and window exclude each other; root stays set only when no usable window id
    // was found.
    if (start.window != 0) start.root = false;
    start.kind = LinuxStart::Kind::Hack;
    return start;
  }
  if (xscreensaverWindow && onlyXScreenSaverOptions) {
    start.window = ReadWindowId(xscreensaverWindow);
    // An unreadable id in the variable is no error: the arguments are then handled as a Windows
    // command line.
    if (start.window != 0) {
      start.kind = LinuxStart::Kind::Hack;
      return start;
    }
  }
  // Starts from a fresh record, so that lights, display or frame rate read above do not carry
  // over.
  LinuxStart windows = Only(LinuxStart::Kind::Windows);
  windows.commandLine = WithDecimalPreviewId(Joined(arguments));
  return windows;
}

}  // namespace veloria
