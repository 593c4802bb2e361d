#include "platform/api/dos_exec.h"

#include "platform/pc/fcb_parse.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "platform/sim/machine_state.h"

namespace platform {

namespace {

// The DOS path limit is far below this; it only bounds a string with no NUL.
constexpr size_t path_limit = 256;

std::string bytes_at(FarPtr place, size_t count) {
  std::string bytes;
  for (size_t i = 0; i < count; ++i)
    bytes += static_cast<char>(
        *memory_at(FarPtr{place.segment, static_cast<uint16_t>(place.offset + i)}));
  return bytes;
}

// Room for a new block above the program's, which is the last one in use.
uint32_t free_paragraphs() {
  uint16_t psp = psp_segment();
  uint32_t end = uint32_t{psp} + block_paragraphs(psp) + 1;  // with its control block
  uint32_t top = memory_top_segment();
  return end < top ? top - end : 0;
}

}  // namespace

// A scripted program runs in place of a child process.
DosAnswer dos_exec(FarPtr path, FarPtr parameters) {
  sim::MachineState& state = sim::machine_state();
  ExecParameters block = read_exec_parameters(parameters);
  sim::ExecCall call;
  call.path = read_asciiz(path, path_limit);
  call.command_tail = bytes_at(block.command_tail, *memory_at(block.command_tail) + 2u);
  call.first_fcb = bytes_at(block.first_fcb, fcb_size);
  call.second_fcb = bytes_at(block.second_fcb, fcb_size);
  call.environment_segment = block.environment_segment;
  state.exec_calls.push_back(call);

  const sim::ExecScript& script = state.exec_script;
  if (script.load_error != 0) return DosAnswer::failure(script.load_error);
  if (free_paragraphs() < script.program_paragraphs)
    return DosAnswer::failure(dos_error::not_enough_memory);
  if (script.child) script.child(call);
  state.return_code = script.return_code;
  return DosAnswer::success(0);
}

DosAnswer dos_get_return_code() {
  sim::MachineState& state = sim::machine_state();
  uint16_t code = state.return_code;
  state.return_code = 0;
  return DosAnswer::success(code);
}

}  // namespace platform
