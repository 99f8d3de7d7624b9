// One open device of the MCI layer. The words are those after the device name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veloria::gst {

class MciDevice {
 public:
  virtual ~MciDevice() = default;
  virtual std::uint32_t Play(const std::optional<std::string>& from) = 0;
  virtual std::uint32_t Stop() = 0;
  virtual std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) = 0;
  virtual std::uint32_t Set(const std::vector<std::string>& words) = 0;
};

}  // namespace veloria::gst
