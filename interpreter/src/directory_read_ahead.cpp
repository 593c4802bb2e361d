#include "directory_read_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <system_error>
#include <utility>

#include "dos_path.h"
#include "signals_blocked.h"

namespace veltmora::cmd {
namespace {

// The directory as the check finds it; an odd source may well come out
// wrong here, which only costs the head start.
std::optional<std::string> directory_of(std::string_view source, const std::string& cwd) {
  if (!is_dos_path(source)) return cwd;
  const auto path = split_dos_path(source);
  if (!path || !names_an_entry(*path))
    return std::nullopt;  // the check refuses such a name before it reads anything
  return resolve_directory(path->absolute ? "/" : cwd, path->parts, path->parts.size() - 1);
}

}  // namespace

void DirectoryReadAhead::start(std::string_view source, const std::string& cwd, std::size_t more) {
  const SignalsBlocked quiet;
  try {
    thread_ = std::thread(&DirectoryReadAhead::read, this, std::string(source), cwd, more);
  } catch (const std::system_error&) {
    // No thread to be had: the check reads the directory itself.
  } catch (const std::bad_alloc&) {
    // Nor the memory to hand it its names.
  }
}

void DirectoryReadAhead::read(const std::string& source, const std::string& cwd, std::size_t more) {
  try {
    const auto directory = directory_of(source, cwd);
    if (!directory) return;
    const int fd = ::open(directory->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    DirectorySnapshot snapshot;
    bool read = false;
    try {
      read = ::fstat(fd, &info) == 0 && snapshot.read(fd, more);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    if (!read) return;
    identity_ = {info.st_dev, info.st_ino};
    snapshot_ = std::move(snapshot);
  } catch (...) {
    // Out of memory here, most likely: the check tries again on its own.
    snapshot_.reset();
  }
}

void DirectoryReadAhead::wait() {
  if (thread_.joinable()) thread_.join();
}

void DirectoryReadAhead::drop() {
  wait();
  snapshot_.reset();
}

std::optional<DirectorySnapshot> DirectoryReadAhead::take(const FileIdentity& identity) {
  wait();
  std::optional<DirectorySnapshot> taken = std::exchange(snapshot_, std::nullopt);
  if (taken && identity_ != identity) taken.reset();
  return taken;
}

}  // namespace veltmora::cmd
