#pragma once

#include <string_view>

// Whether a list holds only what the generation stage writes there: lines
// of the list's own form, each naming one file as the listing gave it, each
// ended by CR LF. Anything else is an edit of the user's. A last line that
// a stopped run cut short still counts as the program's where it is the
// start of such a line.
namespace app {

bool as_written_aus(std::string_view bytes);  // ren "X" "X"
bool as_written_aur(std::string_view bytes);  // ren "X" - "X" "X"
bool as_written_aut(std::string_view bytes);  // exe "X"

}  // namespace app
