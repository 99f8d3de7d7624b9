#include "app/startup.h"

#include <string>

#include "app/command_line.h"
#include "app/modes.h"
#include "platform/user.h"
#include "settings/settings.h"

namespace veloria {

AfterMain Main(std::string_view commandLine, Settings& settings, StartupServices& services) {
  if (services.user.WindowTitledExists({kInstanceCaptions.begin(), kInstanceCaptions.end()})) return AfterMain::EndNow;

  const std::string mode = ModeLetter(commandLine);
  if (mode == "P") {
    services.modes.ShowPreview(PreviewHandle(commandLine));
    return AfterMain::RunEventLoop;
  }

  LoadSettings(settings, services.profile, services.files);

  // Copies started at once all pass the caption test before any window exists: the claim, taken
  // before a window is made, lets only one of them on. Previews take none.
  const bool claims = mode == "C" || mode == "S" || commandLine.empty();
  if (claims && !services.user.ClaimSingleInstance()) return AfterMain::EndNow;

  if (mode == "C") {
    services.modes.ShowSettingsDialog(settings);
    return AfterMain::EndNow;
  }
  if (!commandLine.empty() && mode != "S") return AfterMain::EndNow;
  if (mode == "S") services.user.ShowCursor(false);
  services.modes.LoadHostWindow(settings, mode);
  return AfterMain::RunEventLoop;
}

}  // namespace veloria
