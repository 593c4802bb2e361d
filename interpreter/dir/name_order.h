#pragma once

#include <string_view>

namespace veltmora::cmd {

// Compares with a-z folded to A-Z byte by byte (common/names/ascii_case.h);
// shorter prefix first.
int compare_folded(std::string_view a, std::string_view b);

// Name order: folded comparison, ties decided by the raw bytes.
int compare_names(std::string_view a, std::string_view b);

}  // namespace veltmora::cmd
