#pragma once

#include <string>
#include <string_view>

namespace veltmora::cmd {

// Text from names and the command line, made safe to show in a message:
// control bytes (C0, DEL and the C1 controls 80h-9Fh) are written as escapes
// so that no name can move the cursor or start a new line on the terminal.
// The text is taken as UTF-8: a C1 control is U+0080 to U+009F, and a byte
// that is not part of a well-formed sequence is escaped too, so that a
// terminal never swallows it with the bytes after it.
std::string printable(std::string_view text);
// The same, added to the end of `shown`.
void add_printable(std::string& shown, std::string_view text);

// Whether the text is well-formed UTF-8.
bool is_utf8(std::string_view text);

// The listing as a terminal shows it: every line escaped as above, its
// CR LF kept. A terminal that does not speak UTF-8 takes every byte
// 80h-9Fh for a C1 control, so then each one is escaped; on one that does,
// every byte outside a well-formed sequence is.
std::string printable_listing(std::string_view listing, bool utf8_terminal);

}  // namespace veltmora::cmd
