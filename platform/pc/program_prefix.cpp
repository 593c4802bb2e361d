/*
 * Lays out what a DOS program finds at its start: the environment strings, then the PSP with its
 * command tail. load_program does the steps in order and leaves the PSP's segment and the verdict
 * on the tail in two file-wide variables, which the query functions return.
 */
#include "platform/pc/program_prefix.h"

#include <algorithm>
#include <cstring>

#include "platform/pc/memory_model.h"
#include "platform/pc/real_mode_memory.h"

namespace platform {

namespace {

uint16_t psp = 0;
bool tail_unfit = false;

constexpr size_t tail_field = psp_size - psp_tail;  // 127 bytes, CR included

uint16_t place_environment(const std::vector<std::string>& environment) {
  std::string block;
  for (const std::string& variable : environment) {
    if (variable.empty()) continue;
    // The 2 counts this variable's own zero and the block's closing one. A variable too long is
    // skipped, and a shorter one after it can still go in.
    if (block.size() + variable.size() + 2 > environment_block_limit) continue;
    block += variable;
    block += '\0';
  }
  block += '\0';
  auto paragraphs = static_cast<uint16_t>((block.size() + 15) / 16);
  uint16_t segment = allocate_lowest(paragraphs);
  std::memcpy(memory_at(FarPtr{segment, 0}), block.data(), block.size());
  return segment;
}

void place_command_tail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    tail += ' ';
    tail += argument;
  }
  uint8_t* prefix = memory_at(FarPtr{psp, 0});
  // A carriage return inside an argument would end the tail early.
  tail_unfit = tail.size() + 1 > tail_field || tail.find('\r') != std::string::npos;
  // A tail of 126 characters leaves the last byte for the carriage return; one of 127 or more
  // fills the field, gets no return and is counted as 126.
  size_t kept = std::min(tail.size(), tail_field);
  std::memcpy(prefix + psp_tail, tail.data(), kept);
  if (tail.size() + 1 <= tail_field) prefix[psp_tail + kept] = 0x0D;
  prefix[psp_tail_count] = static_cast<uint8_t>(std::min<size_t>(kept, 126));
}

}  // namespace

void load_program(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
  // The environment must come first, because allocate_rest then takes all that remains.
  uint16_t environment_segment = place_environment(environment);
  psp = allocate_rest();
  uint8_t* prefix = memory_at(FarPtr{psp, 0});
  std::memset(prefix, 0, psp_size);
  prefix[0] = 0xCD;  // INT 20h, as every PSP begins
  prefix[1] = 0x20;
  write_word(FarPtr{psp, psp_environment_segment}, environment_segment);
  place_command_tail(arguments);
}

uint16_t psp_segment() { return psp; }

bool command_tail_unfit() { return tail_unfit; }

}  // namespace platform
