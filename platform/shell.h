// The shell's services that the settings dialog uses: the open-file dialog (GetOpenFileNameA)
// and opening a document or address with the user's default handler (ShellExecuteA).
#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace veloria {

struct OpenFileRequest {
  WindowId owner = 0;
  std::string filterName;     // "BGMﾌｧｲﾙ (MP3 WAV)"
  std::string filterPattern;  // "*.MP3;*.WAV": patterns separated by ";"
  std::string initialFolder;
  std::string title;
  std::size_t capacity = 255;  // bytes the chosen path may take, its terminator included
};

struct OpenFileResult {
  std::int32_t result = 0;  // greater than 0 when the user chose a file
  std::string file;         // the chosen full path (UTF-8)
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual OpenFileResult OpenFileName(const OpenFileRequest& request) = 0;
  // ShellExecuteA(owner, verb, file, parameters, folder, show); the platform's result.
  virtual std::intptr_t Execute(WindowId owner, const std::string& verb, const std::string& file,
                                const std::string& parameters, const std::string& folder, int show) = 0;
};

}  // namespace veloria
