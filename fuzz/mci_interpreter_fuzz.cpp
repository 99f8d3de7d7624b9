// The MCI interpreter of the Linux layer: command strings, one per line, on devices that record
// nothing; every answer is 0 or an error code this layer describes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gst/mci_errors.h"
#include "platform/gst/mci_interpreter.h"

using namespace veloria::gst;

namespace {

// Succeeds at every call and keeps no state, so the results depend on the interpreter's own
// handling of the text.
class QuietDevice final : public MciDevice {
 public:
  std::uint32_t Play(const std::optional<std::string>&) override { return kMciOk; }
  std::uint32_t Stop() override { return kMciOk; }
  std::uint32_t Status(const std::vector<std::string>& item, std::string& reply) override {
    // front() needs at least one word, so the interpreter must not pass an empty item.
    reply = item.front();
    return kMciOk;
  }
  std::uint32_t Set(const std::vector<std::string>&) override { return kMciOk; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MciInterpreter interpreter(MciDeviceMakers{
      [](std::uint32_t& code) -> std::unique_ptr<MciDevice> {
        code = kMciOk;
        return std::make_unique<QuietDevice>();
      },
      [](const std::string& path, std::uint32_t& code) -> std::unique_ptr<MciDevice> {
        // Set before the check, so a refused path returns its null device together with an error
        // code.
        code = kMciFileNotFound;
        if (path.empty() || path[0] != '/') return nullptr;
        code = kMciOk;
        return std::make_unique<QuietDevice>();
      }});
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // start may equal the size, so an empty input still runs one empty command, and "a\n" runs "a"
  // and then an empty one.
  for (std::size_t start = 0; start <= text.size();) {
    // Without a further newline find gives npos, which min cuts to the end of the text.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string reply;
    const std::uint32_t code = interpreter.Execute(std::string(text.substr(start, end - start)), reply);
    // A failed command must have a description and leave the reply empty.
    if (code != kMciOk && (!MciErrorDescription(code) || !reply.empty())) std::abort();
    start = end + 1;
  }
  return 0;
}
