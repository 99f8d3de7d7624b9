// The text of a private-profile (INI) file, read and changed in memory with the observable
// behaviour of the Windows calls: names matched without regard to ASCII case, blanks and one pair
// of quotes removed on reading, values cut at 255 bytes, the text rewritten with CRLF line ends
// (blank lines dropped, keys and section headers without the blanks around them), LF accepted.
#pragma once

#include <string>

namespace veloria {

// The key's value in the section, or empty when the section or the key is missing.
std::string ProfileValue(const std::string& text, const std::string& section, const std::string& key);

// The whole text again with the key set in the section (both added at the end when missing).
std::string WithProfileValue(const std::string& text, const std::string& section, const std::string& key,
                             const std::string& value);

}  // namespace veloria
