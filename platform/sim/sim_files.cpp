#include "platform/sim/sim_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/dos_io.h"
#include "platform/extended_error.h"
#include "platform/linux_files.h"

namespace platform {

namespace {

constexpr uint16_t first_file_handle = 5;
constexpr uint16_t handle_count = 20;
constexpr uint8_t drive_c = 2;

std::array<int, handle_count> descriptors = [] {
  std::array<int, handle_count> all{};
  all.fill(-1);
  return all;
}();
std::vector<sim::FileFault> faults;
std::vector<sim::FileCallRecord> calls;
std::string current_directory;

std::string working_directory() {
  char path[current_directory_room];
  return getcwd(path, sizeof path) ? std::string(path) : std::string("/");
}

DosAnswer refused(uint16_t error) {
  set_extended_error(error);
  return DosAnswer::failure(error);
}

// The fault due on this call, if any; counts the call for the others.
const sim::FileFault* due_fault(sim::FileCall call) {
  const sim::FileFault* due = nullptr;
  for (sim::FileFault& fault : faults) {
    if (fault.call != call || fault.at <= 0) continue;
    if (--fault.at == 0 && !due) due = &fault;
  }
  return due;
}

// Refuses the call as the fault says; false when the fault only shortens.
bool refuse_for(const sim::FileFault* fault, DosAnswer* answer) {
  if (!fault) return false;
  if (fault->critical) {
    raise_critical_error(fault->critical_info);
    *answer = DosAnswer::failure(failed_on_critical_error);
    return true;
  }
  if (fault->dos_error == 0) return false;
  set_extended_error(fault->extended_error ? fault->extended_error : fault->dos_error);
  *answer = DosAnswer::failure(fault->dos_error);
  return true;
}

DosAnswer give_handle(int fd) {
  for (uint16_t n = first_file_handle; n < handle_count; ++n) {
    if (descriptors[n] >= 0) continue;
    descriptors[n] = fd;
    return DosAnswer::success(n);
  }
  ::close(fd);
  return refused(dos_error::too_many_open_files);
}

int descriptor_of(uint16_t handle) { return handle < handle_count ? descriptors[handle] : -1; }

void record(sim::FileCall call, std::string name, uint16_t handle, uint16_t count) {
  calls.push_back(sim::FileCallRecord{call, std::move(name), handle, count});
}

}  // namespace

namespace sim {

void inject_file_fault(const FileFault& fault) { faults.push_back(fault); }

const std::vector<FileCallRecord>& file_calls() { return calls; }

void set_current_directory(const std::string& linux_directory) {
  current_directory = linux_directory;
}

void reset_files(const std::string& directory) {
  for (int& fd : descriptors) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  faults.clear();
  calls.clear();
  current_directory = directory.empty() ? working_directory() : directory;
}

bool is_file_handle(uint16_t handle) { return handle >= first_file_handle; }

uint16_t file_write(uint16_t handle, const uint8_t* bytes, uint16_t count, uint16_t* error) {
  record(FileCall::write, "", handle, count);
  DosAnswer answer;
  const FileFault* fault = due_fault(FileCall::write);
  if (refuse_for(fault, &answer)) return *error = answer.error, 0;
  int fd = descriptor_of(handle);
  if (fd < 0) return *error = refused(dos_error::invalid_handle).error, 0;
  if (fault && fault->short_count >= 0 && fault->short_count < count)
    count = static_cast<uint16_t>(fault->short_count);
  if (count == 0) {
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || ftruncate(fd, at) != 0) return *error = dos_error_for_errno(errno, true), 0;
    return 0;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (done > 0 || n == 0 || errno == ENOSPC || errno == EFBIG) break;
      return *error = dos_error_for_errno(errno, true), 0;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<uint16_t>(done);
}

uint16_t file_device_info(uint16_t handle, uint16_t* error) {
  record(FileCall::device_info, "", handle, 0);
  DosAnswer answer;
  if (refuse_for(due_fault(FileCall::device_info), &answer)) return *error = answer.error, 0;
  int fd = descriptor_of(handle);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0) return *error = refused(dos_error::invalid_handle).error, 0;
  return S_ISREG(info.st_mode) ? drive_c : device_bits::character_device;
}

}  // namespace sim

uint8_t dos_get_current_drive() { return drive_c; }

DosAnswer dos_get_current_directory(uint8_t drive, char* buffer) {
  record(sim::FileCall::current_directory, "", 0, 0);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::current_directory), &answer)) return answer;
  if (drive != 0 && drive != drive_c + 1) return refused(dos_error::invalid_drive);
  std::string directory = dos_directory_of(current_directory);
  std::memcpy(buffer, directory.c_str(), directory.size() + 1);
  return DosAnswer::success(0x0100);
}

DosAnswer dos_create_file(const char* name, uint16_t attributes) {
  record(sim::FileCall::create, name, 0, 0);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::create), &answer)) return answer;
  uint16_t error = 0;
  int fd = create_linux_file(name, current_directory, attributes, &error);
  answer = fd < 0 ? DosAnswer::failure(error) : give_handle(fd);
  calls.back().handle = answer.value;
  return answer;
}

DosAnswer dos_open_file(const char* name, uint8_t access_mode) {
  record(sim::FileCall::open, name, 0, 0);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::open), &answer)) return answer;
  uint16_t error = 0;
  int fd = open_linux_file(name, current_directory, access_mode, &error);
  answer = fd < 0 ? DosAnswer::failure(error) : give_handle(fd);
  calls.back().handle = answer.value;
  return answer;
}

DosAnswer dos_close_file(uint16_t handle) {
  record(sim::FileCall::close, "", handle, 0);
  int fd = descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  // The handle is gone before a fault can come, as on the host.
  descriptors[handle] = -1;
  ::close(fd);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::close), &answer)) return answer;
  return DosAnswer::success(0);
}

DosAnswer dos_read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  record(sim::FileCall::read, "", handle, count);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::read), &answer)) return answer;
  int fd = descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  ssize_t n;
  do n = ::read(fd, buffer, count);
  while (n < 0 && errno == EINTR);
  if (n < 0) return DosAnswer::failure(dos_error_for_errno(errno, false));
  return DosAnswer::success(static_cast<uint16_t>(n));
}

DosAnswer dos_move_file_pointer(uint16_t handle, uint8_t origin, int32_t offset,
                                uint32_t* position) {
  record(sim::FileCall::move_pointer, "", handle, 0);
  DosAnswer answer;
  if (refuse_for(due_fault(sim::FileCall::move_pointer), &answer)) return answer;
  int fd = descriptor_of(handle);
  if (fd < 0) return refused(dos_error::invalid_handle);
  if (origin > seek_origin::end) return refused(dos_error::invalid_function);
  int whence = origin == seek_origin::start     ? SEEK_SET
               : origin == seek_origin::current ? SEEK_CUR
                                                : SEEK_END;
  off_t at = lseek(fd, offset, whence);
  if (at < 0) return refused(dos_error::invalid_function);
  if (position) *position = static_cast<uint32_t>(at);
  return DosAnswer::success(static_cast<uint16_t>(at & 0xFFFF));
}

}  // namespace platform
