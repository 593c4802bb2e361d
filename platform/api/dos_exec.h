#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/dos_types.h"

// DOS 4Bh, 00h: load and execute a program, and the parameter block it reads.
namespace platform {

// The parameter block in DOS's layout: 14 bytes in memory.
struct ExecParameters {
  uint16_t environment_segment = 0;  // 0: a copy of the caller's environment
  FarPtr command_tail;               // count byte, text, carriage return
  FarPtr first_fcb;
  FarPtr second_fcb;
};
inline constexpr uint16_t exec_parameters_size = 14;

void write_exec_parameters(FarPtr block, const ExecParameters& parameters);
ExecParameters read_exec_parameters(FarPtr block);

// The bytes of a NUL-terminated string in memory, at most limit of them.
std::string read_asciiz(FarPtr text, size_t limit);

// The "NAME=value" strings of an environment block, up to its empty string.
std::vector<std::string> environment_strings(uint16_t segment);

// The text of a command tail: the count byte's number of bytes, ending early
// at a carriage return.
std::string command_tail_text(FarPtr tail);

// Runs the program named by the path (NUL-terminated, at path) with the
// parameter block at parameters and returns when it has ended: success, or
// the DOS error of a load that failed (2 file not found, 3 path not found,
// 5 access denied, 8 not enough memory, 11 bad format).
DosAnswer dos_exec(FarPtr path, FarPtr parameters);

// How a program that DOS 4Bh ran ended, in AH of DOS 4Dh's answer.
namespace termination_type {
inline constexpr uint8_t normal = 0;
inline constexpr uint8_t ctrl_c = 1;
inline constexpr uint8_t critical_error = 2;
}  // namespace termination_type

// DOS 4Dh, get return code: how the last program that DOS 4Bh ran ended, in
// the high byte (termination_type), and its exit code in the low byte. As in
// DOS, the answer is given once; a second call gives 0.
DosAnswer dos_get_return_code();

}  // namespace platform
