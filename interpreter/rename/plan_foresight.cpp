/*
 * Walks the steps of a plan in order and asks the system what would refuse them, changing nothing.
 * It needs the plan's descriptors open and the files still under their old names. What holds for a
 * directory is asked at its first step and kept, so problems come in step order.
 */
#include "interpreter/rename/plan_foresight.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

struct DirectoryRules {
  bool looked_at = false;
  long name_max = -1;    // -1: no limit told
  int access_error = 0;  // why this user may not rename here
};

// The longest name is the file system's: asked once for each.
DirectoryRules rules_of(const PlanDirectory& directory, std::map<std::uint64_t, long>& name_max) {
  DirectoryRules rules;
  rules.looked_at = true;
  const auto [known, fresh] = name_max.try_emplace(directory.identity.device, -1);
  // Also -1 when the call fails, so an unknown limit is treated like none.
  if (fresh) known->second = ::fpathconf(directory.fd, _PC_NAME_MAX);
  rules.name_max = known->second;
  if (::faccessat(directory.fd, ".", W_OK | X_OK, AT_EACCESS) != 0) rules.access_error = errno;
  return rules;
}

}  // namespace

std::vector<ListProblem> foreseen_problems(const RenamePlan& plan) {
  std::vector<ListProblem> problems;
  std::vector<DirectoryRules> rules(plan.directories.size());
  std::map<std::uint64_t, long> name_max;  // by device
  for (const PlanStep& step : plan.steps) {
    const PlanDirectory& directory = plan.directories[step.directory];
    DirectoryRules& here = rules[step.directory];
    // A directory that refuses access is thus reported once, at its first step, not for each name
    // in it.
    if (!here.looked_at) {
      here = rules_of(directory, name_max);
      if (here.access_error != 0)
        problems.push_back({step.line, error_text(here.access_error) + " - " +
                                           printable(dos_display_path(directory.path))});
    }
    // Counted in bytes like the limit: in UTF-8 an "ä" counts as two.
    const auto length = static_cast<long>(std::strlen(step.to));
    if (here.name_max >= 0 && length > here.name_max)
      problems.push_back({step.line, "Name zu lang (" + std::to_string(length) +
                                         " Bytes, höchstens " + std::to_string(here.name_max) +
                                         ") - " + printable(step.to)});
    // A temporary name does not exist yet; its file was looked at in the step that sets it aside.
    if (directory.others_files_kept && !step.from_temporary) {
      struct stat info {};
      // A link is not followed, as renaming moves the link itself and its own owner counts. A file
      // that cannot be looked up is passed over here.
      if (::fstatat(directory.fd, step.from, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
          info.st_uid != ::geteuid())
        problems.push_back({step.line, error_text(EPERM) +
                                           " (Sticky-Bit, die Datei gehört einem anderen "
                                           "Benutzer) - " +
                                           printable(step.from)});
    }
  }
  return problems;
}

}  // namespace veltmora::cmd
