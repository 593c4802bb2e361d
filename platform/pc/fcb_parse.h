#pragma once

#include <cstdint>

#include "platform/pc/real_mode_memory.h"

// DOS 29h: parse a file name into the drive, name and extension fields of
// an unopened file control block (FCB).
namespace platform {

namespace parse_option {
inline constexpr uint8_t skip_separators = 0x01;  // also : . ; , = + before the name
inline constexpr uint8_t keep_drive = 0x02;       // no drive given: the field stays
inline constexpr uint8_t keep_name = 0x04;        // no name given: the field stays
inline constexpr uint8_t keep_extension = 0x08;   // no extension given: the field stays
}  // namespace parse_option

namespace parse_result {
inline constexpr uint8_t no_wildcards = 0x00;
inline constexpr uint8_t wildcards = 0x01;
inline constexpr uint8_t invalid_drive = 0xFF;
}  // namespace parse_result

// FCB fields filled by the parse.
inline constexpr uint16_t fcb_drive = 0;      // 0 the current drive, 1 A:, 2 B:, ...
inline constexpr uint16_t fcb_name = 1;       // 8 bytes, blank-filled
inline constexpr uint16_t fcb_extension = 9;  // 3 bytes, blank-filled
inline constexpr uint16_t fcb_size = 16;      // the area a parameter block points to

struct ParseAnswer {
  uint8_t result = parse_result::no_wildcards;  // AL
  FarPtr next;                                  // DS:SI, the first byte not parsed
};

ParseAnswer dos_parse_file_name(uint8_t options, FarPtr text, FarPtr fcb);

}  // namespace platform
