// The words of an MCI command string and the numbers in them.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/gst/mci_words.h"

using namespace veloria::gst;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto words = SplitMciWords(text)) {
    std::size_t letters = 0;
    for (const std::string& word : *words) {
      letters += word.size();
      // Lower-casing may not turn a word into a different one for SameWord.
      if (!SameWord(word, LowerWord(word))) std::abort();
    }
    // A split may drop characters but not add any.
    if (letters > size) std::abort();
  }
  // Should "007" give 7, its one digit against three bytes passes.
  if (const std::optional<long> number = WholeNumber(text))
    if (*number < 0 || std::to_string(*number).size() > size) std::abort();
  return 0;
}
