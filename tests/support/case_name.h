#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace test_support {

// A test name for a case of a table: its place, then the letters and digits of
// its text, each other run of bytes one underscore. The place keeps two cases
// apart whose texts differ only in punctuation.
inline std::string case_name(std::size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80) {
      if (gap) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

}  // namespace test_support
