#include "interpreter/dir/listing_order.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "common/names/ascii_case.h"
#include "interpreter/dir/name_order.h"

namespace veltmora::cmd {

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

int compare_by(const Listing& listing, std::size_t a, std::size_t b, SortKey::Field field) {
  const Entry& x = listing.entries[a];
  const Entry& y = listing.entries[b];
  switch (field) {
    case SortKey::Field::name: return compare_names(listing.name(x), listing.name(y));
    case SortKey::Field::extension:
      return compare_folded(extension_of(listing.name(x)), extension_of(listing.name(y)));
    case SortKey::Field::size: return three_way(listing.details[a].size, listing.details[b].size);
    case SortKey::Field::date:
      return three_way(listing.details[a].mtime_ns, listing.details[b].mtime_ns);
    case SortKey::Field::directories_first:
      return three_way(x.kind() != EntryKind::directory, y.kind() != EntryKind::directory);
  }
  return 0;
}

// An entry's place in the sort: its position in the range, and for name
// order twelve of its name's bytes, folded, as two numbers.
struct Placed {
  std::uint64_t key = 0;   // the first eight of the bytes
  std::uint32_t more = 0;  // the four after them
  std::uint32_t index = 0;
};
// apply_order lets a place hold an entry.
static_assert(sizeof(Placed) == sizeof(Entry) && std::has_unique_object_representations_v<Placed>);

constexpr std::size_t key_bytes = 12;

// The folded bytes [from, from + count) of the name, the first the highest,
// so that comparing keys compares the bytes as compare_folded does; a name
// that ends before gives zero bytes, which no name holds.
std::uint64_t folded_bytes(std::string_view name, std::size_t from, std::size_t count) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const unsigned char c =
        i < name.size() ? names::fold_upper(static_cast<unsigned char>(name[i])) : 0;
    key = (key << 8) | c;
  }
  return key;
}

bool same_key(const Placed& a, const Placed& b) { return a.key == b.key && a.more == b.more; }

// Name order, as the general comparison gives it: twelve folded bytes at a
// time, so that most comparisons need no name; each run of equal keys is
// then sorted by the next twelve bytes. Names that end inside a run's key
// are equal when folded: their raw bytes decide, then their position.
void sort_by_name(const Listing& listing, std::size_t first, std::vector<Placed>::iterator begin,
                  std::vector<Placed>::iterator end, std::size_t depth) {
  auto name_of = [&](const Placed& p) { return listing.name(listing.entries[first + p.index]); };
  for (auto p = begin; p != end; ++p) {
    const std::string_view name = name_of(*p);
    p->key = folded_bytes(name, depth, 8);
    p->more = static_cast<std::uint32_t>(folded_bytes(name, depth + 8, 4));
  }
  std::sort(begin, end, [](const Placed& a, const Placed& b) {
    if (a.key != b.key) return a.key < b.key;
    return a.more != b.more ? a.more < b.more : a.index < b.index;
  });
  for (auto run = begin; run != end;) {
    auto run_end = run + 1;
    while (run_end != end && same_key(*run_end, *run)) ++run_end;
    if (run_end - run > 1) {
      if (std::any_of(run, run_end,
                      [&](const Placed& p) { return name_of(p).size() > depth + key_bytes; })) {
        sort_by_name(listing, first, run, run_end, depth + key_bytes);
      } else {
        std::sort(run, run_end, [&](const Placed& a, const Placed& b) {
          const int raw = name_of(a).compare(name_of(b));
          return raw != 0 ? raw < 0 : a.index < b.index;
        });
      }
    }
    run = run_end;
  }
}

// Puts the entries, and their details where there are any, in the new order:
// position i gets what stood at first + order[i].index. Each place is
// overwritten with the entry it names, read wherever it stands, and the
// entries are then copied back in order: loads that do not wait on each
// other, and no second array of entries.
void apply_order(Listing& listing, std::size_t first, std::vector<Placed>& order) {
  if (!listing.details.empty()) {
    std::vector<EntryDetails> details(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
      details[i] = listing.details[first + order[i].index];
    std::copy(details.begin(), details.end(),
              listing.details.begin() + static_cast<std::ptrdiff_t>(first));
  }
  for (Placed& place : order) place = std::bit_cast<Placed>(listing.entries[first + place.index]);
  for (std::size_t i = 0; i < order.size(); ++i)
    listing.entries[first + i] = std::bit_cast<Entry>(order[i]);
}

}  // namespace

void sort_entries(Listing& listing, std::size_t first, std::size_t last,
                  const std::vector<SortKey>& keys) {
  // Places are sorted rather than the entries, so that the entries move
  // once; the position breaks the last tie, which keeps equal entries in
  // their order.
  std::vector<Placed> order(last - first);
  for (std::size_t i = 0; i < order.size(); ++i) order[i].index = static_cast<std::uint32_t>(i);
  if (keys == std::vector<SortKey>{SortKey{}}) {
    sort_by_name(listing, first, order.begin(), order.end(), 0);
  } else {
    std::sort(order.begin(), order.end(), [&](const Placed& a, const Placed& b) {
      for (const SortKey& key : keys) {
        const int c = compare_by(listing, first + a.index, first + b.index, key.field);
        if (c != 0) return key.descending ? c > 0 : c < 0;
      }
      const int c = compare_names(listing.name(listing.entries[first + a.index]),
                                  listing.name(listing.entries[first + b.index]));
      return c != 0 ? c < 0 : a.index < b.index;
    });
  }
  apply_order(listing, first, order);
}

}  // namespace veltmora::cmd
