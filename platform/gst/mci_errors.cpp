/*
 * Maps an error code to a fixed English sentence with one switch that keeps no state, and gives
 * nothing for a number that has no case.
 */
#include "platform/gst/mci_errors.h"

namespace veloria::gst {

std::optional<std::string> MciErrorDescription(std::uint32_t code) {
  switch (code) {
    case kMciUnrecognizedKeyword: return "The command contains a keyword this device does not know.";
    // The interpreter also gives this code for a lone word other than "open", such as "play" with
    // no device name.
    case kMciUnrecognizedCommand: return "The command is not one this device knows.";
    case kMciHardware: return "The device stopped working while it played.";
    case kMciInvalidDeviceName: return "No device of that name is open.";
    case kMciDeviceOpen: return "A device of that name is open already.";
    case kMciCannotLoadDriver: return "The device cannot be opened: the drive or its driver is missing.";
    case kMciMissingCommandString: return "No command was given.";
    case kMciParamOverflow: return "The reply does not fit the buffer given.";
    case kMciMissingParameter: return "The command lacks a value it needs.";
    case kMciUnsupportedFunction: return "The device cannot carry out this command.";
    case kMciFileNotFound: return "The file cannot be found or read.";
    case kMciDeviceNotReady: return "The device is not ready: there is no readable disc.";
    case kMciOutOfRange: return "The position or track lies outside the medium.";
    case kMciDuplicateAlias: return "That alias is in use already.";
    case kMciBadTimeFormat: return "The time format is not one this device knows.";
    case kMciNoClosingQuote: return "A quoted name has no closing quote.";
    case kMciInvalidFile: return "The file cannot be played: it is damaged or of an unknown kind.";
    // kMciOk lands here too, since 0 has no case of its own: a caller that looks up the result of
    // a command that succeeded gets nothing, just as for an unlisted number such as 260.
    default: return std::nullopt;
  }
}

}  // namespace veloria::gst
