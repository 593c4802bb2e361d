#include "interpreter/run/list_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "interpreter/commands/command_list.h"
#include "interpreter/commands/command_run.h"
#include "interpreter/lists/list_exit.h"
#include "interpreter/lists/list_tree.h"
#include "interpreter/rename/rename_run.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/output.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {

int run_list_file(const std::string& path, const ListOptions& options) {
  // Only a regular file: a FIFO is never waited for, a device never read
  // without end, a link never followed.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) != 0) error = errno;
  const bool regular = error == 0 && S_ISREG(info.st_mode);
  // The whole file, read straight into the block the list's names then
  // point into: room for it at once, with a byte to spare so that its end
  // is seen without growing, and doubled should it be longer.
  std::size_t room = regular ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  std::size_t size = 0;
  std::unique_ptr<char[]> text;
  if (regular) {
    text = std::make_unique_for_overwrite<char[]>(room);
    for (;;) {
      if (size == room) {
        auto larger = std::make_unique_for_overwrite<char[]>(2 * room);
        std::copy(text.get(), text.get() + size, larger.get());
        text = std::move(larger);
        room *= 2;
      }
      const ssize_t got = ::read(fd, text.get() + size, room - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) error = errno;
      if (got <= 0) break;
      size += static_cast<std::size_t>(got);
    }
  }
  if (fd >= 0) ::close(fd);
  if (!regular || error != 0) {
    // A link as the list's name is refused like any other file that is not a plain one.
    const bool plain_failure = error != 0 && error != ELOOP;
    say("Liste nicht lesbar - " + printable(path) + ": " +
        (plain_failure ? error_text(error) : "keine gewöhnliche Datei"));
    return list_exit::refused;
  }
  const auto tree = open_list_tree(path);
  if (!tree) return list_exit::refused;
  if (const std::string_view bytes(text.get(), size); is_command_list(bytes))
    return run_command_list(bytes, path, tree->path(), options);
  if (options.for_commands()) {
    say("--keep-going und --jobs gelten nur für Befehlslisten");
    return list_exit::refused;
  }
  return run_rename_list(read_rename_list(std::move(text), size), *tree, {options.dry_run, path});
}

}  // namespace veltmora::cmd
