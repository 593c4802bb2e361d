#include "runtime/run_command_line.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/api/dos_exec.h"
#include "platform/pc/fcb_parse.h"
#include "platform/pc/interrupt_flag.h"
#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "runtime/command_line_memory.h"
#include "runtime/console.h"
#include "runtime/ctrl_break_setting.h"
#include "runtime/keyboard_hook.h"
#include "runtime/program_image.h"
#include "runtime/raise_error.h"
#include "runtime/run_handlers.h"

namespace runtime {

namespace {

using platform::FarPtr;

// What DOS reads during the load lies in the program's data segment, behind
// its PSP and code, which stay in the block while the command runs.
constexpr uint16_t data_segment_paragraphs =
    program_image::psp_paragraphs + program_image::code_paragraphs;
constexpr uint16_t interpreter_tail_offset = 0x0100;  // 129 bytes
constexpr uint16_t first_fcb_offset = 0x0190;
constexpr uint16_t second_fcb_offset = 0x01A0;
constexpr uint16_t parameter_block_offset = 0x01B0;
constexpr uint16_t default_path_offset = 0x01C0;

constexpr std::string_view interpreter_switch = "/C ";
constexpr std::string_view default_interpreter = "\\COMMAND.COM";
constexpr std::string_view comspec_name = "COMSPEC=";
// 0 found, 1 nothing found, as dir's exit codes go; from 2 on a failure.
constexpr uint8_t failed_command_exit_code = 2;

FarPtr in_data_segment(uint16_t offset) {
  return FarPtr{static_cast<uint16_t>(platform::psp_segment() + data_segment_paragraphs), offset};
}

void store(FarPtr place, std::string_view bytes) {
  std::memcpy(platform::memory_at(place), bytes.data(), bytes.size());
}

FarPtr after(FarPtr place, size_t bytes) {
  return FarPtr{place.segment, static_cast<uint16_t>(place.offset + bytes)};
}

// Count 3 + n, "/C ", the command, carriage return.
FarPtr build_interpreter_tail(std::string_view command) {
  FarPtr tail = in_data_segment(interpreter_tail_offset);
  uint8_t* bytes = platform::memory_at(tail);
  bytes[0] = static_cast<uint8_t>(interpreter_switch.size() + command.size());
  store(after(tail, 1), interpreter_switch);
  store(after(tail, 1 + interpreter_switch.size()), command);
  bytes[1 + interpreter_switch.size() + command.size()] = 0x0D;
  return tail;
}

// The value of the first string that begins "COMSPEC=", byte for byte, used
// where it lies in the environment block; else the built-in default.
FarPtr find_interpreter_path() {
  uint16_t environment =
      platform::read_word(FarPtr{platform::psp_segment(), platform::psp_environment_segment});
  const uint8_t* block = platform::memory_at(FarPtr{environment, 0});
  size_t at = 0;
  while (at < platform::environment_block_limit && block[at] != 0) {
    size_t matched = 0;
    while (matched < comspec_name.size() && at + matched < platform::environment_block_limit &&
           block[at + matched] == static_cast<uint8_t>(comspec_name[matched]))
      ++matched;
    if (matched == comspec_name.size())
      return FarPtr{environment, static_cast<uint16_t>(at + matched)};
    while (at < platform::environment_block_limit && block[at] != 0) ++at;
    ++at;
  }
  FarPtr path = in_data_segment(default_path_offset);
  store(path, default_interpreter);
  platform::memory_at(path)[default_interpreter.size()] = 0;
  return path;
}

// The keyboard vector changes with the others; no key event may come between.
void put_state_aside() {
  put_back_ctrl_break_setting();
  {
    platform::InterruptsOff off;
    put_run_handlers_aside();
  }
  show_cursor_at_output();
}

// The FCB areas filled from the command, each parse's result the next one's
// options; then the load.
platform::DosAnswer execute_interpreter(FarPtr path, FarPtr tail) {
  FarPtr first_fcb = in_data_segment(first_fcb_offset);
  FarPtr second_fcb = in_data_segment(second_fcb_offset);
  std::memset(platform::memory_at(first_fcb), 0, platform::fcb_size);
  std::memset(platform::memory_at(second_fcb), 0, platform::fcb_size);
  FarPtr command = after(tail, 1 + interpreter_switch.size());
  platform::ParseAnswer parsed =
      platform::dos_parse_file_name(platform::parse_option::skip_separators, command, first_fcb);
  parsed = platform::dos_parse_file_name(parsed.result, parsed.next, first_fcb);
  platform::dos_parse_file_name(parsed.result, parsed.next, second_fcb);

  FarPtr block = in_data_segment(parameter_block_offset);
  platform::write_exec_parameters(block, platform::ExecParameters{0, tail, first_fcb, second_fcb});
  return platform::dos_exec(path, block);
}

void take_state_back() {
  {
    platform::InterruptsOff off;
    take_run_handlers_back();
  }
  take_output_position_from_cursor();
  if (output_position().row > text_window_last_row()) line_end();
  reinstall_error_handlers();
  take_ctrl_break_setting();
}

// A command ended by the interrupt key (or ended because the run was asked
// to end) is a break, which the next poll takes; one that ended abnormally,
// or whose exit code says it failed, has made no listing to go on with.
void judge_command_end(uint16_t return_code) {
  auto type = static_cast<uint8_t>(return_code >> 8);
  auto exit_code = static_cast<uint8_t>(return_code & 0xFF);
  if (type == platform::termination_type::ctrl_c) {
    keyboard_requests.break_request.store(1);
    keyboard_requests.pending.store(1, std::memory_order_release);
    return;
  }
  if (type != platform::termination_type::normal || exit_code >= failed_command_exit_code)
    raise_error(error::illegal_function_call);
}

}  // namespace

void run_command_line(Text&& command) {
  if (command.size() > max_command_length) raise_error(error::illegal_function_call);
  FarPtr tail = build_interpreter_tail(command.bytes());
  { Text used_up = std::move(command); }

  FarPtr path = find_interpreter_path();
  uint16_t given_back = give_spare_memory();
  put_state_aside();

  platform::DosAnswer load = execute_interpreter(path, tail);

  take_state_back();
  take_memory_back(given_back);

  if (!load.ok())
    raise_error(load.error == platform::dos_error::not_enough_memory
                    ? error::out_of_memory
                    : error::illegal_function_call);
  judge_command_end(platform::dos_get_return_code().value);
}

}  // namespace runtime
