#include "runtime/start_up.h"

#include <algorithm>
#include <cstdint>

#include "platform/api/dos_io.h"
#include "platform/api/dos_types.h"
#include "platform/api/network.h"
#include "platform/api/process_end.h"
#include "platform/pc/interrupt_flag.h"
#include "platform/pc/memory_model.h"
#include "platform/pc/program_prefix.h"
#include "runtime/console.h"
#include "runtime/ctrl_break_setting.h"
#include "runtime/interruption_poll.h"
#include "runtime/keyboard_hook.h"
#include "runtime/program_image.h"
#include "runtime/raise_error.h"
#include "runtime/run_handlers.h"

namespace runtime {

namespace {

RedirectionFlags flags;

// How far start-up got, so the end puts back only what was changed.
enum class Progress { nothing, handlers, console, ctrl_break };
Progress progress = Progress::nothing;

// The data segment's stack must fit below what DOS granted.
bool memory_holds_data_and_stack() {
  using namespace program_image;
  uint16_t psp = platform::psp_segment();
  uint32_t granted = platform::block_paragraphs(psp);
  if (granted <= psp_paragraphs + code_paragraphs) return false;
  uint32_t data_bytes = (granted - psp_paragraphs - code_paragraphs) * 16;
  uint32_t usable_top = std::min(data_bytes, data_segment_limit);
  return usable_top >= stack_top;
}

bool network_installed(platform::DosVersion version) {
  return version.major >= 3 && platform::network_installation_check() != 0;
}

}  // namespace

void start_up() {
  flags = RedirectionFlags{};
  progress = Progress::nothing;
  reset_interruption_poll();

  platform::DosVersion version = platform::dos_get_version();
  if (version.major < 2) platform::dos_int20();
  if (version.major == 2 && version.minor < 10) raise_error(report::dos_too_old);

  install_run_handlers();
  progress = Progress::handlers;
  console_start();
  progress = Progress::console;
  reset_keyboard_hook(network_installed(version));

  if (!memory_holds_data_and_stack()) raise_error(report::memory_at_start);

  flags.output = !platform::handle_is_console(platform::standard_output);
  flags.input = !platform::handle_is_console(platform::standard_input);

  take_ctrl_break_setting();
  progress = Progress::ctrl_break;
}

void put_back_system_state() {
  if (progress >= Progress::console) restore_cursor_shape();
  if (progress >= Progress::handlers) {
    // The keyboard vector goes back with the others; no key may come between.
    platform::InterruptsOff off;
    put_back_start_vectors();
  }
  if (progress >= Progress::ctrl_break) put_back_ctrl_break_setting();
  progress = Progress::nothing;
  flags = RedirectionFlags{};
}

RedirectionFlags redirection_flags() { return flags; }

}  // namespace runtime
