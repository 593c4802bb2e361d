#pragma once

#include <string_view>

// A work file about to be written anew is kept aside first when it holds
// an edit, so that a second run never loses what the user typed. Not a DOS
// service: DOS would cut the file to nothing.
namespace platform {

// When the file `dos_name` holds bytes that `as_written` does not take for
// the program's own, keeps them under the file's name with "~" appended
// (with "~2" up to "~99" when that name holds an earlier, different edit),
// and says so on standard error after the run. False when the edit could
// not be kept: then the file must not be written.
bool keep_edited_list(const char* dos_name, bool (*as_written)(std::string_view bytes));

}  // namespace platform
