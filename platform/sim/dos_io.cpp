#include "platform/api/dos_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/api/dos_files.h"
#include "platform/pc/extended_error.h"
#include "platform/pc/video_bios.h"
#include "platform/posix_files/linux_files.h"
#include "platform/sim/file_faults.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/machine_state.h"

namespace platform {

namespace {

// A file opened by name, written through.
DosAnswer write_to_file(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  sim::record_file_call(sim::FileCall::write, "", handle, count);
  DosAnswer answer;
  const sim::FileFault* fault = sim::due_fault(sim::FileCall::write);
  if (sim::refuse_for(fault, &answer)) return answer;
  int fd = sim::descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  if (fault && fault->short_count >= 0 && fault->short_count < count)
    count = static_cast<uint16_t>(fault->short_count);
  if (count == 0) {
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at) != 0)
      return DosAnswer::failure(dos_error_for_errno(errno, true));
    return DosAnswer::success(0);
  }
  ssize_t written = write_through(fd, bytes, count);
  if (written < 0) return DosAnswer::failure(dos_error_for_errno(errno, true));
  return DosAnswer::success(static_cast<uint16_t>(written));
}

DosAnswer file_device_info(uint16_t handle) {
  sim::record_file_call(sim::FileCall::device_info, "", handle, 0);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::device_info), &answer)) return answer;
  int fd = sim::descriptor_of(handle);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return refused(dos_error::invalid_handle);
  return DosAnswer::success(S_ISREG(info.st_mode) ? drive_c : device_bits::character_device);
}

}  // namespace

DosAnswer dos_get_device_info(uint16_t handle) {
  const sim::SimulatedMachine& settings = sim::machine_state().settings;
  switch (handle) {
    case standard_input: return DosAnswer::success(settings.standard_input_device);
    case standard_output:
    case standard_error: return DosAnswer::success(settings.standard_output_device);
    case standard_printer: return DosAnswer::success(device_bits::character_device);
    default:
      if (handle >= first_file_handle) return file_device_info(handle);
      return DosAnswer::failure(dos_error::invalid_handle);
  }
}

DosAnswer dos_write(uint16_t handle, const uint8_t* bytes, uint16_t count) {
  sim::MachineState& state = sim::machine_state();
  if (handle == standard_printer) {
    if (!state.settings.printer_ready) return DosAnswer::failure(dos_error::general_failure);
    state.printer_bytes.append(reinterpret_cast<const char*>(bytes), count);
    return DosAnswer::success(count);
  }
  if (handle >= first_file_handle) return write_to_file(handle, bytes, count);
  if (handle != standard_output) return DosAnswer::failure(dos_error::invalid_handle);
  if (is_console_device(state.settings.standard_output_device)) {
    for (uint16_t i = 0; i < count; ++i) bios_teletype(bytes[i]);
    return DosAnswer::success(count);
  }
  uint16_t room = state.settings.standard_output_room;
  uint16_t taken = count < room ? count : room;
  state.standard_output_bytes.append(reinterpret_cast<const char*>(bytes), taken);
  state.settings.standard_output_room = static_cast<uint16_t>(room - taken);
  return DosAnswer::success(taken);
}

void dos_direct_console_output(uint8_t byte) { dos_write(standard_output, &byte, 1); }

}  // namespace platform
