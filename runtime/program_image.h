#pragma once

#include <cstdint>

#include "platform/pc/program_prefix.h"

// The program's image in its memory block, as DOS loaded it: the PSP, the
// code, then the data segment of at most 64 KB with the stack in it. The
// run's texts lie above it.
namespace runtime::program_image {

using platform::psp_paragraphs;
inline constexpr uint32_t code_paragraphs = 0x0280;
inline constexpr uint32_t data_paragraphs = 0x1000;
inline constexpr uint32_t data_segment_limit = data_paragraphs * 16;
inline constexpr uint32_t stack_top = 0x2000;  // offset in the data segment

}  // namespace runtime::program_image
