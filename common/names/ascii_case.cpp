/*
 * Compares and lowers names byte by byte with the header's folds; a fold keeps the length, so
 * unequal sizes settle a comparison at once.
 */
#include "common/names/ascii_case.h"

namespace names {

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_upper(a[i]) != fold_upper(b[i])) return false;
  return true;
}

std::string to_lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = fold_lower(c);
  return lower;
}

}  // namespace names
