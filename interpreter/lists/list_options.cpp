/*
 * Reads the leading switches from the argument vector into the options and reports how many
 * arguments they used up. The first argument that is no switch ends the loop, and a bad job count
 * ends it with a problem text.
 */
#include "interpreter/lists/list_options.h"

#include <charconv>
#include <string_view>

namespace veltmora::cmd {
namespace {

// The whole text must be digits: "8x" stops at the x and is refused, as are "+8", "0" and "257".
std::optional<unsigned> job_count(std::string_view text) {
  unsigned count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end != text.data() + text.size() || count == 0 || count > most_jobs)
    return std::nullopt;
  return count;
}

}  // namespace

TakenOptions take_list_options(int argc, char** argv, ListOptions& options) {
  TakenOptions taken;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    std::optional<std::string_view> count;
    if (argument == "--dry-run") {
      options.dry_run = true;
    } else if (argument == "--keep-going") {
      options.keep_going = true;
    } else if (argument == "--jobs") {
      if (i + 1 == argc) {
        taken.problem = "--jobs ohne Zahl";
        return taken;
      }
      count = argv[++i];
    } else if (argument.starts_with("--jobs=")) {
      count = argument.substr(7);
    } else {
      break;
    }
    if (count) {
      const auto jobs = job_count(*count);
      if (!jobs) {
        taken.problem = "--jobs erwartet eine Zahl von 1 bis " + std::to_string(most_jobs);
        return taken;
      }
      options.jobs = *jobs;
    }
    // Set after the switch and its value: for "--jobs 4 list" i is 2 here, so argv[3] is the first
    // argument left.
    taken.count = i;
  }
  return taken;
}

}  // namespace veltmora::cmd
