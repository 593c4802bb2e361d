#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace runtime {

// Copies bytes into a buffer with room for them and gives the end; short
// runs, as the literals, the quote and most names are, by fixed-size moves
// that may overlap instead of a call.
[[gnu::always_inline]] inline uint8_t* put_bytes(uint8_t* at, std::string_view bytes) {
  const char* from = bytes.data();
  const size_t n = bytes.size();
  if (n > 64) {
    std::memcpy(at, from, n);
  } else if (n > 32) {
    std::memcpy(at, from, 32);
    std::memcpy(at + n - 32, from + n - 32, 32);
  } else if (n >= 16) {
    std::memcpy(at, from, 16);
    std::memcpy(at + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(at, from, 8);
    std::memcpy(at + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(at, from, 4);
    std::memcpy(at + n - 4, from + n - 4, 4);
  } else if (n > 0) {
    at[0] = static_cast<uint8_t>(from[0]);
    at[n / 2] = static_cast<uint8_t>(from[n / 2]);
    at[n - 1] = static_cast<uint8_t>(from[n - 1]);
  }
  return at + n;
}

}  // namespace runtime
