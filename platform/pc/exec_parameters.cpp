/*
 * Moves the EXEC parameter block between real-mode memory and ExecParameters, and reads zero-ended
 * strings, environment blocks and counted command tails. The writer and the reader must keep the
 * same layout: the environment segment at offset 0, then far pointers at 2, 6 and 10.
 */
#include <string_view>

#include "platform/api/dos_exec.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"

namespace platform {

namespace {

// The offset wraps inside the segment: FFFFh plus 2 gives 0001h, with no carry into the segment.
FarPtr at(FarPtr base, uint16_t offset) {
  return FarPtr{base.segment, static_cast<uint16_t>(base.offset + offset)};
}

void write_far(FarPtr place, FarPtr value) {
  write_word(place, value.offset);
  write_word(at(place, 2), value.segment);
}

FarPtr read_far(FarPtr place) { return FarPtr{read_word(at(place, 2)), read_word(place)}; }

}  // namespace

void write_exec_parameters(FarPtr block, const ExecParameters& parameters) {
  write_word(block, parameters.environment_segment);
  write_far(at(block, 2), parameters.command_tail);
  write_far(at(block, 6), parameters.first_fcb);
  write_far(at(block, 10), parameters.second_fcb);
}

ExecParameters read_exec_parameters(FarPtr block) {
  ExecParameters parameters;
  parameters.environment_segment = read_word(block);
  parameters.command_tail = read_far(at(block, 2));
  parameters.first_fcb = read_far(at(block, 6));
  parameters.second_fcb = read_far(at(block, 10));
  return parameters;
}

std::string read_asciiz(FarPtr text, size_t limit) {
  std::string bytes;
  // A string never runs past the end of its segment.
  for (size_t i = 0; i < limit && text.offset + i <= 0xFFFF; ++i) {
    uint8_t c = *memory_at(at(text, static_cast<uint16_t>(i)));
    if (c == 0) break;
    bytes += static_cast<char>(c);
  }
  return bytes;
}

std::vector<std::string> environment_strings(uint16_t segment) {
  std::vector<std::string> strings;
  size_t offset = 0;
  // A block without its closing empty string ends where DOS's limit does.
  while (offset < environment_block_limit) {
    FarPtr place{segment, static_cast<uint16_t>(offset)};
    std::string variable = read_asciiz(place, environment_block_limit - offset);
    if (variable.empty()) break;
    // The extra byte steps over the NUL: after `A=1` at offset 0 the next string starts at 4. A
    // string cut off by the limit pushes the offset past it, which ends the loop.
    offset += variable.size() + 1;
    strings.push_back(std::move(variable));
  }
  return strings;
}

std::string command_tail_text(FarPtr tail) {
  uint8_t count = *memory_at(tail);
  std::string text;
  // The count byte is at offset 0, so the text starts at 1. The index is wider than the count, so
  // a count of 255 still ends.
  for (uint16_t i = 1; i <= count; ++i) {
    uint8_t c = *memory_at(at(tail, i));
    if (c == 0x0D) break;
    text += static_cast<char>(c);
  }
  return text;
}

}  // namespace platform
