/*
 * Puts a copy of a list file beside the original when its contents are not as the program wrote
 * them. keep_edited_linux_list finds and reads the file, asks the caller's as_written about the
 * bytes, and looks for a name that is free or may be replaced; write_kept then stores the copy.
 * The KeptList that comes back carries the outcome, which kept_list_note turns into a message for
 * the user.
 */
#include "platform/posix_files/linux_kept_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/posix_files/linux_files.h"

namespace platform {

namespace {

constexpr int most_kept = 99;

// The whole regular file, not following a link; none for anything else.
std::optional<std::string> read_regular(const std::string& path) {
  // O_NONBLOCK keeps the opening of a FIFO from waiting for a writer; the fstat test then refuses
  // it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    bytes->reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      // Drops what was read so far, so that part of a file is never taken for the whole.
      if (got < 0) bytes.reset();
      if (got <= 0) break;
      bytes->append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return bytes;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Durable before it is visible: the copy is written and flushed under a
// temporary name, then renamed into place, and the directory flushed.
bool write_kept(const std::string& directory, const std::string& kept_path, std::string_view bytes,
                mode_t mode) {
  // The temporary name lies in the same directory, since rename cannot cross file systems.
  std::string temporary = kept_path + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file for its owner alone, so the list's own permissions are set before
  // the flush.
  bool ok = write_all(fd, bytes) && ::fchmod(fd, mode & 07777) == 0 && ::fsync(fd) == 0;
  // The close stands first so that it also happens after a failed step.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), kept_path.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  const int directory_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd >= 0) {
    ::fsync(directory_fd);
    ::close(directory_fd);
  }
  return true;
}

}  // namespace

KeptList keep_edited_linux_list(const char* dos_name, const std::string& current_directory,
                                bool (*as_written)(std::string_view bytes)) {
  KeptList result;
  const MappedPath mapped =
      map_dos_path(dos_name, current_directory, names::SpellingFirst::lower_case);
  if (!mapped.exists) return result;
  const std::optional<std::string> bytes = read_regular(mapped.linux_path);
  // What cannot be read here the file layer refuses to write as well.
  if (!bytes || as_written(*bytes)) return result;
  struct stat info {};
  if (::stat(mapped.linux_path.c_str(), &info) != 0) info.st_mode = 0644;

  const std::size_t slash = mapped.linux_path.find_last_of('/');
  const std::string directory = slash == 0 ? "/" : mapped.linux_path.substr(0, slash);
  result.list_name = mapped.linux_path.substr(slash + 1);
  for (int number = 1; number <= most_kept; ++number) {
    // The names tried are "list~", "list~2" and so on up to "list~99".
    const std::string name =
        result.list_name + "~" + (number == 1 ? std::string() : std::to_string(number));
    const std::string path = directory + "/" + name;
    struct stat there {};
    // lstat also counts a dangling link as taken; like anything else that is not a readable
    // regular file, it is passed over.
    const bool taken = ::lstat(path.c_str(), &there) == 0;
    if (taken) {
      // An earlier kept edit is never replaced; the same bytes are kept already.
      const std::optional<std::string> earlier =
          S_ISREG(there.st_mode) ? read_regular(path) : std::nullopt;
      if (!earlier) continue;
      if (*earlier == *bytes) {
        result.kept_name = name;
        return result;
      }
      // An earlier copy that as_written accepts holds no edit, so the new copy may replace it.
      if (!as_written(*earlier)) continue;
    }
    result.kept = write_kept(directory, path, *bytes, info.st_mode);
    if (result.kept) result.kept_name = name;
    // A failed write ends the search too; no further number is tried.
    return result;
  }
  // All the names hold other edits or cannot be used, so the list is reported as not kept.
  result.kept = false;
  return result;
}

std::string kept_list_note(const KeptList& kept) {
  // No copy's name appears here, because kept_name is set only once a copy is in place.
  if (!kept.kept)
    return "veltmora: " + kept.list_name +
           " ist bearbeitet und ließ sich nicht beiseitelegen; die Listen sind nicht neu "
           "geschrieben";
  return "veltmora: Die bearbeitete " + kept.list_name + " liegt jetzt als " + kept.kept_name +
         " daneben";
}

}  // namespace platform
