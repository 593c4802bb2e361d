#pragma once

#include <string>
#include <string_view>

// The character set in which the user's terminal shows text; the program's
// screen and the bundled interpreter's messages both follow it.
namespace names {

// The locale's character set (LC_CTYPE from the environment). A locale that
// names UTF-8 but is not installed falls back to plain ASCII, while the
// terminal still speaks UTF-8: then UTF-8.
std::string locale_charset();

// UTF-8 text in the locale's character set; what it cannot show becomes '?'.
std::string in_locale_charset(std::string_view utf8_text);

}  // namespace names
