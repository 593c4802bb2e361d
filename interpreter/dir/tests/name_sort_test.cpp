// The name order's own sort, which compares twelve folded bytes at a time,
// against the general comparison of the sort keys; and the listing's name
// blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpreter/dir/listing.h"
#include "interpreter/dir/listing_order.h"

namespace veltmora::cmd {
namespace {

Listing listing_of(const std::vector<std::string>& names) {
  Listing listing;
  for (const std::string& name : names) {
    Entry entry;
    entry.name_offset = listing.add_name(name);
    entry.name_length = static_cast<std::uint32_t>(name.size());
    listing.entries.push_back(entry);
  }
  return listing;
}

std::vector<std::string> sorted(const std::vector<std::string>& names,
                                const std::vector<SortKey>& keys) {
  Listing listing = listing_of(names);
  sort_entries(listing, 0, listing.entries.size(), keys);
  std::vector<std::string> out;
  for (const Entry& entry : listing.entries) out.emplace_back(listing.name(entry));
  return out;
}

TEST(NameSort, GivesTheOrderOfTheGeneralComparison) {
  std::vector<std::string> names = {"b", "B", "a", "A", "",     "_",
                                    "@", "[", "`", "{", "\x84", "\xE1"};
  // Names that agree when folded up to a place around the steps of the sort's
  // keys and then differ in case, in a byte, or in ending there.
  for (std::size_t length : {1, 7, 8, 9, 11, 12, 13, 15, 16, 17, 23, 24, 25, 36}) {
    const std::string stem(length, 'k');
    const std::string upper(length, 'K');
    for (const char* tail : {"", "a", "A", "b", "_", "\xFF", "ab"}) {
      names.emplace_back(stem + tail);
      names.emplace_back(upper + tail);
    }
    names.emplace_back(stem.substr(0, length - 1) + "K" + "z");
    names.emplace_back(upper.substr(0, length / 2) + stem.substr(length / 2));
  }
  // The same name twice keeps its order of reading.
  names.emplace_back("kkkkkkkk");
  names.emplace_back("kkkkkkkkkkkk");
  const std::vector<SortKey> by_name = {SortKey{}};
  // The same order, through the general comparison of every key.
  const std::vector<SortKey> by_name_twice = {SortKey{}, SortKey{}};
  EXPECT_EQ(sorted(names, by_name), sorted(names, by_name_twice));
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  EXPECT_EQ(sorted(reversed, by_name), sorted(reversed, by_name_twice));
}

TEST(ListingNames, KeepEveryNameAcrossTheirBlocks) {
  std::vector<std::string> names;
  names.reserve(60000);
  for (int i = 0; i < 60000; ++i) names.emplace_back("name " + std::to_string(i) + ".txt");
  names.emplace_back(3 << 20, 'x');  // longer than a block
  names.emplace_back("after the long one");
  const Listing listing = listing_of(names);
  ASSERT_EQ(listing.entries.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(listing.name(listing.entries[i]), names[i]) << i;
}

}  // namespace
}  // namespace veltmora::cmd
