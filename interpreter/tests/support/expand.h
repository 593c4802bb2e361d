#pragma once

#include <string>
#include <vector>

namespace test_support {

inline std::string replace_all(std::string text, const std::string& marker, const std::string& by) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + by.size()))
    text.replace(at, marker.size(), by);
  return text;
}

// "{root}" becomes `root`, "{lower}" the same with A-Z in lower case.
inline std::string expand(std::string text, const std::string& root) {
  std::string lower = root;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return replace_all(replace_all(std::move(text), "{root}", root), "{lower}", lower);
}

inline std::vector<std::string> expand(std::vector<std::string> lines, const std::string& root) {
  for (std::string& line : lines) line = expand(line, root);
  return lines;
}

}  // namespace test_support
