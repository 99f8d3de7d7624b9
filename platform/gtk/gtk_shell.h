// The shell on GTK: GTK's own open-file dialog, and the desktop's default handler for an address.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "platform/shell.h"

namespace veloria {

class GtkShell final : public Shell {
 public:
  OpenFileResult OpenFileName(const OpenFileRequest& request) override;
  // Closes the open-file dialog, if it is open, as its cancel button does.
  void CancelOpenFileName();
  std::intptr_t Execute(WindowId owner, const std::string& verb, const std::string& file, const std::string& parameters,
                        const std::string& folder, int show) override;

 private:
  GtkWidget* chooser_ = nullptr;  // the open-file dialog while it runs
};

// A file pattern that matches without regard to letter case: "*.MP3" gives "*.[mM][pP]3".
std::string AnyCasePattern(const std::string& pattern);

// An address for the desktop's handler: absolute paths become file URIs, URIs stay as they are.
std::string AddressUri(const std::string& file);

}  // namespace veloria
