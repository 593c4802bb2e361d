#include "platform/api/dos_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/api/directory_lock.h"
#include "platform/api/file_stamp.h"
#include "platform/pc/extended_error.h"
#include "platform/posix_files/linux_files.h"
#include "platform/sim/file_faults.h"
#include "platform/sim/handle_table.h"
#include "platform/sim/machine_state.h"

namespace platform {

uint8_t dos_get_current_drive() { return drive_c; }

DosAnswer dos_get_current_directory(uint8_t drive, char* buffer) {
  sim::record_file_call(sim::FileCall::current_directory, "", 0, 0);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::current_directory), &answer)) return answer;
  if (drive != 0 && drive != drive_c + 1) return refused(dos_error::invalid_drive);
  std::string directory = dos_directory_of(sim::machine_state().current_directory);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return DosAnswer::success(0x0100);
}

DosAnswer dos_create_file(const char* name, uint16_t attributes) {
  sim::record_file_call(sim::FileCall::create, name, 0, 0);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::create), &answer)) return answer;
  uint16_t error = 0;
  int fd = create_linux_file(name, sim::machine_state().current_directory, attributes, &error);
  answer = fd < 0 ? DosAnswer::failure(error) : sim::give_handle(fd);
  sim::machine_state().file_calls.back().handle = answer.value;
  return answer;
}

DosAnswer dos_open_file(const char* name, uint8_t access_mode) {
  sim::record_file_call(sim::FileCall::open, name, 0, 0);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::open), &answer)) return answer;
  uint16_t error = 0;
  int fd = open_linux_file(name, sim::machine_state().current_directory, access_mode, &error);
  answer = fd < 0 ? DosAnswer::failure(error) : sim::give_handle(fd);
  sim::machine_state().file_calls.back().handle = answer.value;
  return answer;
}

bool lock_current_directory() {
  sim::MachineState& state = sim::machine_state();
  if (state.directory_lock >= 0) ::close(state.directory_lock);
  state.directory_lock = lock_linux_directory(state.current_directory);
  return state.directory_lock != -1;
}

FileStamp file_stamp(const char* name) {
  return linux_file_stamp(name, sim::machine_state().current_directory);
}

DosAnswer dos_close_file(uint16_t handle) {
  sim::record_file_call(sim::FileCall::close, "", handle, 0);
  int fd = sim::descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  // The handle is gone before a fault can come, as on the host.
  sim::release_handle(handle);
  ::close(fd);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::close), &answer)) return answer;
  return DosAnswer::success(0);
}

DosAnswer dos_read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  sim::record_file_call(sim::FileCall::read, "", handle, count);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::read), &answer)) return answer;
  int fd = sim::descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  ssize_t n;
  do n = ::read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) return DosAnswer::failure(dos_error_for_errno(errno, false));
  return DosAnswer::success(static_cast<uint16_t>(n));
}

DosAnswer dos_move_file_pointer(uint16_t handle, uint8_t origin, int32_t offset,
                                uint32_t* position) {
  sim::record_file_call(sim::FileCall::move_pointer, "", handle, 0);
  DosAnswer answer;
  if (sim::refuse_for(sim::due_fault(sim::FileCall::move_pointer), &answer)) return answer;
  int fd = sim::descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  if (origin > seek_origin::end) return refused(dos_error::invalid_function);
  off_t at = lseek(fd, offset, linux_whence(origin));
  if (at < 0) return refused(dos_error::invalid_function);
  if (position) *position = static_cast<uint32_t>(at);
  return DosAnswer::success(static_cast<uint16_t>(at & 0xFFFF));
}

}  // namespace platform
