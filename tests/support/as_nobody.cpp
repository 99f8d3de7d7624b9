/*
 * Builds a setpriv command line that switches to the unprivileged user and group, then has env -i
 * start the program with an emptied environment.
 */
#include "tests/support/as_nobody.h"

namespace veloria::testing {

std::unique_ptr<Process> RunAsNobody(const std::string& display, const std::string& home, const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::vector<std::string>& environment) {
  const std::string id = std::to_string(kNobody);
  std::vector<std::string> command = {"--reuid=" + id, "--regid=" + id, "--clear-groups", "/usr/bin/env", "-i",
                                      "DISPLAY=" + display, "HOME=" + home, "PATH=/usr/bin:/bin"};
  // env takes NAME=VALUE words only ahead of the program's name; whatever follows the name becomes
  // the program's own arguments.
  command.insert(command.end(), environment.begin(), environment.end());
  command.push_back(program);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return std::make_unique<Process>("/usr/bin/setpriv", command);
}

}  // namespace veloria::testing
