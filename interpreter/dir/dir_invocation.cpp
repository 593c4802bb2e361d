#include "interpreter/dir/dir_invocation.h"

#include <unistd.h>

#include <optional>
#include <utility>
#include <variant>

#include "common/names/locale_charset.h"
#include "interpreter/dir/dir_command.h"
#include "interpreter/dir/exit_codes.h"
#include "interpreter/dir/listing_format.h"
#include "interpreter/dir/redirection.h"
#include "interpreter/shell/output.h"

namespace veltmora::cmd {

int run_dir_command(const ParsedCommand& parsed, const std::string& cwd) {
  // The target comes first, even for a refused command, so that no stale
  // listing survives and a fresh one can list its own file. The roots may be
  // found before it exists: a new file is no directory.
  std::optional<TargetPlace> place;
  if (parsed.redirection) {
    auto placed = place_redirection(*parsed.redirection, cwd);
    if (const auto* failure = std::get_if<RedirectionFailure>(&placed)) {
      say(failure->message);
      return exit_code::output_failed;
    }
    place = std::get<TargetPlace>(std::move(placed));
  }
  DirRoots roots;
  if (!parsed.refused()) roots = find_dir_roots(parsed.patterns, cwd);
  int out_fd = STDOUT_FILENO;
  if (place) {
    auto opened = open_redirection(*parsed.redirection, *place, find_target_spelling(*place));
    if (const auto* failure = std::get_if<RedirectionFailure>(&opened)) {
      say(failure->message);
      return exit_code::output_failed;
    }
    out_fd = std::get<int>(opened);
  }
  if (parsed.refused()) {
    say(parsed.message);
    return exit_code::refused;
  }

  const DirOutcome outcome = run_dir(std::move(roots), parsed.options);
  for (const std::string& message : outcome.messages) say(message);
  // On a terminal a name must not move the cursor; a file gets the bytes.
  const ListingTarget target{out_fd, ::isatty(out_fd) == 1, names::locale_charset() == "UTF-8"};
  if (!write_listing(target, outcome.listing, parsed.options)) {
    say("Schreibfehler in der Ausgabe");
    return exit_code::output_failed;
  }
  if (out_fd != STDOUT_FILENO && ::close(out_fd) != 0) {
    say("Schreibfehler in der Ausgabe");
    return exit_code::output_failed;
  }
  return outcome.exit_code;
}

}  // namespace veltmora::cmd
