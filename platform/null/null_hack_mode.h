// Hack mode on the null platform, as the Linux program starts it: the arguments read as XScreenSaver
// hands them over, then the scene drawn into the null platform's one form until one of a hack's
// ends comes, which a test brings through ends.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/null/null_modes.h"

namespace veloria {

class HackMode;

class NullHack {
 public:
  struct Ends {
    std::function<void()> windowGone, endRequest, connectionLost;  // set once the hack runs
  };

  explicit NullHack(NullPlatform& platform);
  ~NullHack();

  // False at once when the arguments choose no hack. The settings record must outlive the hack.
  bool Run(const std::vector<std::string>& arguments, Settings& settings);

  Ends ends;

 private:
  NullPlatform& p_;
  std::unique_ptr<HackMode> mode_;  // keeps the multimedia after the run
};

}  // namespace veloria
