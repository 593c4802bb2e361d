// The snapshot of a real directory: every name found by its exact spelling
// and by the case-blind rule, with only A-Z and a-z folded, and nothing lost
// while the table of names grows far past the room it was read with.
#include "interpreter/rename/directory_snapshot.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/names/ascii_case.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

std::vector<std::string> spellings_of(int number) {
  const std::string n = std::to_string(number);
  // CP437's a-umlaut and UTF-8's stand for themselves: "\x84" and "\x8E" are two names.
  return {"name" + n, "NAME" + n, "Name" + n + ".txt", "x\x84" + n, "x\x8E" + n, "\xC3\xA4" + n};
}

TEST(DirectorySnapshot, FindsEveryNameExactlyAndIgnoringCaseWhileItGrows) {
  TempDirectory dir;
  std::set<std::string> on_disk;
  for (int number = 0; number < 300; ++number)
    for (const std::string& name : spellings_of(number)) {
      dir.write(name, "");
      on_disk.insert(name);
    }
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DirectorySnapshot snapshot;
  ASSERT_TRUE(snapshot.read(fd, 0, 0, 0));
  ::close(fd);

  // New names, each added more than once, grow the table many times over.
  std::vector<std::string> added;
  added.reserve(5000);
  for (int number = 0; number < 5000; ++number) added.push_back("new" + std::to_string(number));
  for (std::uint32_t i = 0; i < added.size(); ++i) {
    snapshot.name(snapshot.keep(added[i])).taken_by = i;
    snapshot.name(snapshot.keep(names::to_lower_ascii(added[i]))).taken_by = i;
  }
  for (std::uint32_t i = 0; i < added.size(); ++i) {
    std::string upper = added[i];
    for (char& c : upper) c = names::fold_upper(c);
    EXPECT_TRUE(snapshot.known(upper));
    EXPECT_EQ(snapshot.name(snapshot.keep(upper)).taken_by, i);
    EXPECT_EQ(snapshot.find(added[i]), no_index);  // a new name is no entry
  }

  for (const std::string& name : on_disk) {
    const std::uint32_t exact = snapshot.find(name);
    ASSERT_NE(exact, no_index) << name;
    EXPECT_EQ(snapshot.spelling(exact), name);
    // The case-blind chain holds exactly the names that differ from it in A-Z and a-z.
    std::set<std::string> chain;
    for (std::uint32_t i = snapshot.find_folded(name); i != no_index;
         i = snapshot.entry(i).next_same_folded)
      chain.insert(std::string(snapshot.spelling(i)));
    std::set<std::string> expected;
    for (const std::string& other : on_disk)
      if (names::equal_folded(other, name)) expected.insert(other);
    EXPECT_EQ(chain, expected) << name;
  }
  EXPECT_EQ(snapshot.find("NaMe7"), no_index);
  EXPECT_NE(snapshot.find_folded("NaMe7"), no_index);
  EXPECT_EQ(snapshot.find_folded("X\x84"
                                 "7"),
            snapshot.find("x\x84"
                          "7"));
  EXPECT_EQ(snapshot.find_folded("\xC3\x84"
                                 "7"),
            no_index);  // UTF-8's capital is another name
}

// Read in many blocks, filed as they come: each chain of names equal but for
// case still runs in the order the directory gives them, which decides the
// spelling a case-blind look-up meets first, and every entry keeps its
// number and type.
// The hash folds eight bytes at a time: every byte, at every place in a word.
TEST(DirectorySnapshot, NamesEqualIgnoringCaseHashAlikeWhateverTheByteAndItsPlace) {
  for (int byte = 1; byte < 256; ++byte) {
    for (std::size_t place = 0; place < 10; ++place) {
      const std::string before(place, 'q');
      const std::string name = before + static_cast<char>(byte) + "Tail";
      const std::string lower = before + names::fold_lower(static_cast<char>(byte)) + "tail";
      ASSERT_EQ(DirectorySnapshot::hash(name), DirectorySnapshot::hash(lower))
          << "byte " << byte << " at " << place;
    }
  }
}

TEST(DirectorySnapshot, ChainsOfCaseTwinsRunInDirectoryOrderAcrossManyBlocks) {
  TempDirectory dir;
  for (int number = 0; number < 20000; ++number) {
    const std::string n = std::to_string(number);
    dir.write("twin" + n, "");
    dir.write("TWIN" + n, "");
    if (number % 7 == 0) dir.write("Twin" + n, "");
    if (number % 11 == 0) dir.write("only" + n, "");
  }
  std::vector<std::string> in_order;
  std::vector<ino_t> inodes;
  std::vector<DirectorySnapshot::Type> types;
  {
    DIR* listing = ::opendir(dir.path().c_str());
    ASSERT_NE(listing, nullptr);
    while (const dirent* found = ::readdir(listing)) {
      const std::string name = found->d_name;
      if (name == "." || name == "..") continue;
      in_order.push_back(name);
      inodes.push_back(found->d_ino);
      types.push_back(found->d_type == DT_DIR       ? DirectorySnapshot::Type::directory
                      : found->d_type == DT_UNKNOWN ? DirectorySnapshot::Type::unknown
                                                    : DirectorySnapshot::Type::other);
    }
    ::closedir(listing);
  }
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DirectorySnapshot snapshot;
  ASSERT_TRUE(snapshot.read(fd, 0, in_order.size(), 0));
  ::close(fd);

  std::map<std::string, std::vector<std::string>> expected;  // by folded name
  for (const std::string& name : in_order) expected[names::to_lower_ascii(name)].push_back(name);
  for (std::size_t k = 0; k < in_order.size(); ++k) {
    const std::uint32_t exact = snapshot.find(in_order[k]);
    ASSERT_NE(exact, no_index) << in_order[k];
    EXPECT_EQ(snapshot.entry(exact).inode, inodes[k]);
    EXPECT_EQ(snapshot.entry(exact).type, types[k]);
  }
  for (const auto& [folded, spellings] : expected) {
    std::vector<std::string> chain;
    for (std::uint32_t i = snapshot.find_folded(folded); i != no_index;
         i = snapshot.entry(i).next_same_folded)
      chain.emplace_back(snapshot.spelling(i));
    ASSERT_EQ(chain, spellings) << folded;
  }
}

}  // namespace
}  // namespace veltmora::cmd
