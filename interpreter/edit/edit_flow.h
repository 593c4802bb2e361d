#pragma once

#include <string>
#include <string_view>

namespace veltmora::cmd {

// The start of the lines that the edit puts above a problem's line; they
// are taken out again before the list is checked.
inline constexpr std::string_view problem_line_start = "rem veltmora-cmd: ";

// `veltmora-cmd --edit LIST`: the user's editor on the list, then the check
// of the whole plan. Problems bring the editor back on request, with each
// problem written above its line; a clean plan is shown and, when the user
// says so, carried out exactly as `veltmora-cmd LIST`. The questions are
// asked on the terminal. Returns the exit status.
int run_edit_flow(const std::string& list_path);

// The list without the problem lines that an earlier round wrote into it.
std::string without_problem_lines(std::string_view bytes);

}  // namespace veltmora::cmd
