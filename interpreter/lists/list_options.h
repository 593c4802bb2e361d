#pragma once

#include <optional>
#include <string>

namespace veltmora::cmd {

// The switches that may stand before a list or /C ren.
struct ListOptions {
  bool dry_run = false;
  bool keep_going = false;  // command lists: run the lines after a failed one
  unsigned jobs = 0;        // command lists: programs at once; 0 when not given

  bool for_commands() const { return keep_going || jobs != 0; }
};

inline constexpr unsigned most_jobs = 256;

struct TakenOptions {
  int count = 0;        // arguments taken
  std::string problem;  // empty when they were all right
};

// Takes --dry-run, --keep-going and --jobs N (or --jobs=N) from argv[1] on,
// in any order, up to the first other argument.
TakenOptions take_list_options(int argc, char** argv, ListOptions& options);

}  // namespace veltmora::cmd
