#include "interpreter/dir/name_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/names/ascii_case.h"

namespace veltmora::cmd {

int compare_folded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  // Long shared prefixes are common in big directories; skip equal bytes
  // eight at a time, since bytes that are equal are equal when folded too.
  for (; i + 8 <= common; i += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  for (; i < common; ++i) {
    const unsigned char x = names::fold_upper(static_cast<unsigned char>(a[i]));
    const unsigned char y = names::fold_upper(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int compare_names(std::string_view a, std::string_view b) {
  if (const int folded = compare_folded(a, b); folded != 0) return folded;
  // Same length here, so a plain byte comparison decides.
  const int raw = a.empty() ? 0 : std::memcmp(a.data(), b.data(), a.size());
  return raw < 0 ? -1 : (raw > 0 ? 1 : 0);
}

}  // namespace veltmora::cmd
