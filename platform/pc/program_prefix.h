#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The program as DOS loads it: its environment block and its program segment
// prefix (PSP) in conventional memory, the rest of memory given to it.
namespace platform {

inline constexpr uint16_t psp_environment_segment = 0x2C;
inline constexpr uint16_t psp_tail_count = 0x80;
inline constexpr uint16_t psp_tail = 0x81;
inline constexpr uint16_t psp_size = 0x100;

// The longest environment block DOS builds, including its closing empty string.
inline constexpr size_t environment_block_limit = 0x8000;

// Builds the environment block from "NAME=value" strings and the PSP's command
// tail from the arguments (each preceded by one blank), then gives the program
// all memory that is left. Variables that do not fit the block are left out.
void load_program(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment);

// DOS 62h: the segment of the running program's PSP.
uint16_t psp_segment();

// The PSP in paragraphs; the program's code segment starts right behind it.
inline constexpr uint16_t psp_paragraphs = psp_size / 16;
inline uint16_t program_code_segment() {
  return static_cast<uint16_t>(psp_segment() + psp_paragraphs);
}

// True when the joined arguments do not fit the PSP's tail field: longer
// than it, or holding a carriage return, which would end the tail early. A
// tail too long holds its first 127 bytes with no carriage return; neither
// is ever a shorter tail to be taken for the real one.
bool command_tail_unfit();

}  // namespace platform
