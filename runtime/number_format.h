#pragma once

#include <string>

namespace runtime {

// The number item of a single-precision value: the sign position (a blank,
// or "-"), the value in at most 7 significant digits in fixed or exponent
// form, and one trailing blank. At most 14 bytes.
std::string format_number(float value);

}  // namespace runtime
