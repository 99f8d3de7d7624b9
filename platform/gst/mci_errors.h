// The MCI error codes this layer gives, with the numbers Windows documents for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace veloria::gst {

enum MciError : std::uint32_t {
  kMciOk = 0,
  kMciUnrecognizedKeyword = 259,
  kMciUnrecognizedCommand = 261,
  kMciHardware = 262,
  kMciInvalidDeviceName = 263,
  kMciDeviceOpen = 265,
  kMciCannotLoadDriver = 266,
  kMciMissingCommandString = 267,
  kMciParamOverflow = 268,
  kMciMissingParameter = 273,
  kMciUnsupportedFunction = 274,
  kMciFileNotFound = 275,
  kMciDeviceNotReady = 276,
  kMciOutOfRange = 282,
  kMciDuplicateAlias = 289,
  kMciBadTimeFormat = 293,
  kMciNoClosingQuote = 294,
  kMciInvalidFile = 296,
};

// An English description of the code, or nothing for a code this layer never gives.
std::optional<std::string> MciErrorDescription(std::uint32_t code);

}  // namespace veloria::gst
