#pragma once

#include <string>
#include <string_view>

namespace veltmora::cmd {

// Only A-Z and a-z are letters for case-blind comparison; every other byte,
// UTF-8 included, stands for itself.
constexpr unsigned char fold_upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

constexpr unsigned char fold_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Compares with a-z folded to A-Z byte by byte; shorter prefix first.
int compare_folded(std::string_view a, std::string_view b);

// Name order: folded comparison, ties decided by the raw bytes.
int compare_names(std::string_view a, std::string_view b);

bool equal_folded(std::string_view a, std::string_view b);

std::string to_lower_ascii(std::string_view text);

}  // namespace veltmora::cmd
