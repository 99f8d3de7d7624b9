// A font as the toolkit's controls carry it: face, size, weight, style and character set.
#pragma once

#include <string>

namespace veloria {

struct Font {
  std::string face;
  double points = 9.75;
  int weight = 400;  // 400 regular, 700 bold
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  int charset = 0;  // 128: Japanese (Shift_JIS)
  friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace veloria
