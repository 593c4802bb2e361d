#pragma once

#include <cstdint>
#include <string_view>

// The run's German texts in code page 437, each under a 16-bit key.
namespace runtime {

inline constexpr uint16_t numbered_error_key_base = 0x1000;
inline constexpr uint16_t unprintable_error_key = 0x10FF;

// The pieces of a failure report and its key prompt.
namespace message_key {
inline constexpr uint16_t press_any_key = 0x8007;
inline constexpr uint16_t in = 0x8008;  // " in "
inline constexpr uint16_t line = 0x800A;
inline constexpr uint16_t no_line_number = 0x9400;
inline constexpr uint16_t module = 0x800B;
inline constexpr uint16_t at_address = 0x800C;
}  // namespace message_key

// The text under the key; a key the table does not hold gets the text of
// "error cannot be shown".
std::string_view message_text(uint16_t key);

}  // namespace runtime
