/*
 * Sorts a range of a listing's entries by a list of keys, the first key that tells two entries
 * apart deciding. Entries equal under all keys fall back to name order, which also serves when no
 * keys are given.
 */
#include "listing_order.h"

#include <algorithm>

#include "name_order.h"

namespace veltmora::cmd {

// "a.tar.gz" gives "gz"; "name." and ".profile" give an empty extension, the latter because a
// leading dot does not count.
std::string_view extension_of(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

bool keys_need_details(const std::vector<SortKey>& keys) {
  return std::any_of(keys.begin(), keys.end(), [](const SortKey& key) {
    return key.field == SortKey::Field::size || key.field == SortKey::Field::date;
  });
}

namespace {

template <typename T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int compare_by(const Listing& listing, const Entry& a, const Entry& b, SortKey::Field field) {
  switch (field) {
    case SortKey::Field::name: return compare_names(listing.name(a), listing.name(b));
    case SortKey::Field::extension:
      return compare_folded(extension_of(listing.name(a)), extension_of(listing.name(b)));
    case SortKey::Field::size: return three_way(a.size, b.size);
    case SortKey::Field::date: return three_way(a.mtime_ns, b.mtime_ns);
    case SortKey::Field::directories_first:
      // False sorts before true, so directories, for which the test is false, come first.
      return three_way(a.kind != EntryKind::directory, b.kind != EntryKind::directory);
  }
  return 0;
}

}  // namespace

// Sorts the half-open range from first to last, leaving entries outside it in place.
void sort_entries(Listing& listing, std::size_t first, std::size_t last,
                  const std::vector<SortKey>& keys) {
  const auto begin = listing.entries.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = listing.entries.begin() + static_cast<std::ptrdiff_t>(last);
  std::stable_sort(begin, end, [&](const Entry& a, const Entry& b) {
    for (const SortKey& key : keys) {
      const int order = compare_by(listing, a, b, key.field);
      // Descending reverses this key alone; the final name comparison stays ascending.
      if (order != 0) return key.descending ? order > 0 : order < 0;
    }
    return compare_names(listing.name(a), listing.name(b)) < 0;
  });
}

}  // namespace veltmora::cmd
