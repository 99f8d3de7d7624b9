// The null platform's shell: the open-file dialog answers as a test says; what was opened is kept.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace veloria {

class NullShell final : public Shell {
 public:
  struct Executed {
    WindowId owner;
    std::string verb, file, parameters, folder;
    int show;
  };

  OpenFileResult answer;  // what the open-file dialog gives
  std::vector<OpenFileRequest> requests;
  std::vector<Executed> executed;

  OpenFileResult OpenFileName(const OpenFileRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  std::intptr_t Execute(WindowId owner, const std::string& verb, const std::string& file, const std::string& parameters,
                        const std::string& folder, int show) override {
    executed.push_back({owner, verb, file, parameters, folder, show});
    return 42;
  }
};

}  // namespace veloria
