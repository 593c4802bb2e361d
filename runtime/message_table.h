#pragma once

#include <cstdint>
#include <string_view>

// The run's German texts in code page 437, each under a 16-bit key.
namespace runtime {

inline constexpr uint16_t numbered_error_key_base = 0x1000;
inline constexpr uint16_t unprintable_error_key = 0x10FF;

// The text under the key; a key the table does not hold gets the text of
// "error cannot be shown".
std::string_view message_text(uint16_t key);

}  // namespace runtime
