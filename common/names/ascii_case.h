#pragma once

#include <string>
#include <string_view>

// Case in DOS names: only A-Z and a-z are letters; every other byte, code
// page 437's letters and UTF-8 included, stands for itself.
namespace names {

constexpr bool is_ascii_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr unsigned char fold_upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
constexpr char fold_upper(char c) {
  return static_cast<char>(fold_upper(static_cast<unsigned char>(c)));
}

constexpr unsigned char fold_lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}
constexpr char fold_lower(char c) {
  return static_cast<char>(fold_lower(static_cast<unsigned char>(c)));
}

// The same bytes with A-Z and a-z taken as one.
bool equal_folded(std::string_view a, std::string_view b);

std::string to_lower_ascii(std::string_view text);

}  // namespace names
