#include "platform/host/run_notes.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "common/names/locale_charset.h"

namespace platform::host {

namespace {

std::vector<std::string>& notes() {
  static std::vector<std::string> lines;
  return lines;
}

std::string& failure_hint() {
  static std::string hint;
  return hint;
}

}  // namespace

void add_run_note(std::string line) { notes().push_back(std::move(line)); }

void note_failure_hint(std::string line) {
  if (failure_hint().empty()) failure_hint() = std::move(line);
}

void note_directory_in_use() {
  failure_hint() =
      "Hinweis: In diesem Verzeichnis arbeitet gerade ein anderer Lauf von veltmora oder "
      "veltmora-cmd; nach seinem Ende erneut starten.";
}

void write_run_notes(uint8_t exit_status) {
  std::string text;
  if (exit_status == 1 && !failure_hint().empty()) text += failure_hint() + "\n";
  for (const std::string& line : notes()) text += line + "\n";
  if (text.empty()) return;
  const std::string shown = names::in_locale_charset(text);
  for (std::size_t done = 0; done < shown.size();) {
    const ssize_t n = ::write(STDERR_FILENO, shown.data() + done, shown.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to say it: the run's own outcome stands
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace platform::host
