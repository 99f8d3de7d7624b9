// The shell on Windows: the common open-file dialog (GetOpenFileNameA) and the "open" verb
// (ShellExecuteA), their texts in the ANSI code page.
#pragma once

#include <string>

#include "platform/shell.h"

namespace veloria {

class Win32Shell final : public Shell {
 public:
  OpenFileResult OpenFileName(const OpenFileRequest& request) override;
  std::intptr_t Execute(WindowId owner, const std::string& verb, const std::string& file, const std::string& parameters,
                        const std::string& folder, int show) override;
};

// The filter list of OPENFILENAMEW: the name, a NUL, the patterns, and the two NULs that end the list.
std::wstring OpenFileFilter(const OpenFileRequest& request);

}  // namespace veloria
