/*
 * Reads the arguments and, when they choose a hack, runs HackMode with setters that store its
 * handlers in ends, for a test to call.
 */
#include "platform/null/null_hack_mode.h"

#include "app/hack_mode.h"
#include "app/linux_start.h"

namespace veloria {

NullHack::NullHack(NullPlatform& platform) : p_(platform) {}

// Defined here, where HackMode is a complete type, as unique_ptr needs to delete it.
NullHack::~NullHack() = default;

bool NullHack::Run(const std::vector<std::string>& arguments, Settings& settings) {
  const LinuxStart start = ReadLinuxStart(arguments, nullptr);
  if (start.kind != LinuxStart::Kind::Hack) return false;
  const auto keep = [](std::function<void()>& end) {
    // Holds a reference into ends, so this object must outlive the setters.
    return [&end](std::function<void()> handler) { end = std::move(handler); };
  };
  mode_ = std::make_unique<HackMode>(
      HackPlatform{p_.Scene(), p_.profile, keep(ends.windowGone), keep(ends.endRequest), keep(ends.connectionLost)},
      HackOptions{start.lights, start.showFrameRate});
  mode_->Run(settings);
  return true;
}

}  // namespace veloria
