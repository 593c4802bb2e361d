#include "platform/sim/sim_machine.h"

#include "platform/display.h"
#include "platform/dos_io.h"
#include "platform/process_end.h"
#include "platform/sim/sim_exec.h"
#include "platform/sim/sim_files.h"
#include "platform/sim/sim_keyboard.h"
#include "platform/video_bios.h"

namespace platform {

namespace {
sim::SimulatedMachine settings;
std::string standard_output_bytes;
std::string printer_bytes;
}  // namespace

namespace sim {

void boot(const SimulatedMachine& machine) {
  settings = machine;
  standard_output_bytes.clear();
  printer_bytes.clear();
  reset_exec();
  reset_files(machine.current_directory);
  boot_machine(machine);
  reset_sim_keyboard(machine.network_answer);
}

int run_to_end(const std::function<void()>& program) {
  try {
    program();
  } catch (const ProcessEnded& end) {
    return end.exit_status;
  }
  return -1;
}

const std::string& standard_output() { return standard_output_bytes; }
const std::string& printer_output() { return printer_bytes; }

std::string screen_row(int row) {
  std::string text;
  VideoMode mode = bios_get_video_mode();
  for (int c = 0; c < mode.columns; ++c)
    text += static_cast<char>(video_cell(static_cast<uint8_t>(row), static_cast<uint8_t>(c)));
  return text;
}

}  // namespace sim

DosVersion dos_get_version() { return settings.version; }

DosAnswer dos_get_device_info(uint16_t handle) {
  switch (handle) {
    case standard_input: return DosAnswer::success(settings.standard_input_device);
    case standard_output:
    case 2: return DosAnswer::success(settings.standard_output_device);
    case standard_printer: return DosAnswer::success(device_bits::character_device);
    default:
      if (sim::is_file_handle(handle)) {
        uint16_t error = 0;
        uint16_t info = sim::file_device_info(handle, &error);
        return error ? DosAnswer::failure(error) : DosAnswer::success(info);
      }
      return DosAnswer::failure(dos_error::invalid_handle);
  }
}

DosAnswer dos_write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  if (handle == standard_printer) {
    if (!settings.printer_ready) return DosAnswer::failure(dos_error::general_failure);
    printer_bytes.append(reinterpret_cast<const char*>(bytes), count);
    return DosAnswer::success(count);
  }
  if (sim::is_file_handle(handle)) {
    uint16_t error = 0;
    uint16_t written = sim::file_write(handle, bytes, count, &error);
    return error ? DosAnswer::failure(error) : DosAnswer::success(written);
  }
  if (handle != standard_output) return DosAnswer::failure(dos_error::invalid_handle);
  if (is_console_device(settings.standard_output_device)) {
    for (uint16_t i = 0; i < count; ++i) bios_teletype(bytes[i]);
    return DosAnswer::success(count);
  }
  uint16_t taken = count < settings.standard_output_room ? count : settings.standard_output_room;
  standard_output_bytes.append(reinterpret_cast<const char*>(bytes), taken);
  settings.standard_output_room = static_cast<uint16_t>(settings.standard_output_room - taken);
  return DosAnswer::success(taken);
}

void dos_direct_console_output(uint8_t byte) { dos_write(standard_output, &byte, 1); }

void dos_terminate(uint8_t exit_status) { throw sim::ProcessEnded{exit_status}; }

// The simulated machine has no picture beyond the screen memory.
void display_cells(uint8_t, uint8_t, uint16_t) { sim::screen_written(); }
void display_scroll_up(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
void display_cursor() {}
void display_reset() {}

}  // namespace platform
