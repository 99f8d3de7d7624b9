// The screensaver command line through start-up's dispatch: any text starts at most one mode,
// the preview only for the mode letter "P" and the host window only for "S" or an empty text.
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/modes.h"
#include "app/startup.h"
#include "platform/null/null_files.h"
#include "platform/null/null_profile.h"
#include "platform/null/null_user.h"
#include "settings/settings.h"

namespace {

using namespace veloria;

class CountingModes final : public Modes {
 public:
  int previews = 0, dialogs = 0, hosts = 0;
  std::int32_t handle = 0;
  void ShowPreview(std::int32_t hostHandle) override {
    ++previews;
    handle = hostHandle;
  }
  void ShowSettingsDialog(Settings&) override { ++dialogs; }
  void LoadHostWindow(Settings&, const std::string&) override { ++hosts; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string mode = ModeLetter(text);
  if (mode.size() > 1) std::abort();

  NullUser user;
  NullProfile profile;
  NullFiles files;
  CountingModes modes;
  StartupServices services{user, profile, files, modes};
  Settings settings;
  const AfterMain next = Main(text, settings, services);

  if (modes.previews + modes.dialogs + modes.hosts > 1) std::abort();
  if ((modes.previews == 1) != (mode == "P") || (modes.dialogs == 1) != (mode == "C")) std::abort();
  if (modes.previews == 1 && modes.handle != PreviewHandle(text)) std::abort();
  if ((modes.hosts == 1) != (mode == "S" || text.empty())) std::abort();
  if ((next == AfterMain::RunEventLoop) != (modes.previews + modes.hosts == 1)) std::abort();
  return 0;
}
