#include "interpreter/rename/plan_foresight.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interpreter/shell/dos_path.h"
#include "interpreter/shell/error_text.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

struct DirectoryRules {
  bool looked_at = false;
  long name_max = -1;        // -1: no limit told
  int access_error = 0;      // why this user may not rename here
  bool sticky_owner = true;  // may rename others' files despite a sticky bit
};

DirectoryRules rules_of(const PlanDirectory& directory) {
  DirectoryRules rules;
  rules.looked_at = true;
  rules.name_max = ::fpathconf(directory.fd, _PC_NAME_MAX);
  if (::faccessat(directory.fd, ".", W_OK | X_OK, AT_EACCESS) != 0) rules.access_error = errno;
  struct stat info {};
  if (::fstat(directory.fd, &info) == 0 && (info.st_mode & S_ISVTX) != 0)
    rules.sticky_owner = ::geteuid() == 0 || ::geteuid() == info.st_uid;
  return rules;
}

}  // namespace

std::vector<ListProblem> foreseen_problems(const RenamePlan& plan) {
  std::vector<ListProblem> problems;
  std::vector<DirectoryRules> rules(plan.directories.size());
  for (const PlanStep& step : plan.steps) {
    const PlanDirectory& directory = plan.directories[step.directory];
    DirectoryRules& here = rules[step.directory];
    if (!here.looked_at) {
      here = rules_of(directory);
      if (here.access_error != 0)
        problems.push_back({step.line, error_text(here.access_error) + " - " +
                                           printable(dos_display_path(directory.path))});
    }
    const auto length = static_cast<long>(std::strlen(step.to));
    if (here.name_max >= 0 && length > here.name_max)
      problems.push_back({step.line, "Name zu lang (" + std::to_string(length) +
                                         " Bytes, höchstens " + std::to_string(here.name_max) +
                                         ") - " + printable(step.to)});
    if (!here.sticky_owner && !step.from_temporary) {
      struct stat info {};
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
