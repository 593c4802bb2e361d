#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "interpreter/rename/rename_plan.h"

namespace veltmora::cmd {

// Terminal sequences that tell old names from new ones; none for plain text.
struct PlanColours {
  std::string old_name;
  std::string new_name;
  std::string plain;
};

// The list's directory as the plan names it once at its top: its path as
// the plan's directories spell theirs, and as it is shown.
struct PlanTop {
  std::string path;
  std::string shown;
};

// A step's old name as messages show it: bare in the list's directory, else
// with the directory's path below it.
std::string shown_name(const PlanTop& top, const std::string& directory, std::string_view name);

// The dry run's plan: the list's directory once, a line "old" -> "new" for
// each step, then the count, handed to `write` in pieces so that a long plan
// is never held whole.
void write_plan(const RenamePlan& plan, const PlanTop& top, const PlanColours& colours,
                const std::function<void(const std::string&)>& write);
// The same plan as one text, for a plan shown through a pager.
std::string plan_text(const RenamePlan& plan, const PlanTop& top, const PlanColours& colours = {});

}  // namespace veltmora::cmd
