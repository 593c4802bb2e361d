// The snapshot of a real directory: every name found by its exact spelling
// and by the case-blind rule, with only A-Z and a-z folded, and nothing lost
// while the table of names grows far past the room it was read with.
#include "directory_snapshot.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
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
  ASSERT_TRUE(snapshot.read(fd, 0));
  ::close(fd);

  // New names, each added more than once, grow the table many times over.
  std::vector<std::string> added;
  for (int number = 0; number < 5000; ++number) added.push_back("new" + std::to_string(number));
  for (std::uint32_t i = 0; i < added.size(); ++i) {
    snapshot.name(snapshot.keep(added[i])).taken_by = i;
    snapshot.name(snapshot.keep(platform::to_lower_ascii(added[i]))).taken_by = i;
  }
  for (std::uint32_t i = 0; i < added.size(); ++i) {
    std::string upper = added[i];
    for (char& c : upper) c = platform::fold_upper(c);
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
      if (platform::equal_folded(other, name)) expected.insert(other);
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

}  // namespace
}  // namespace veltmora::cmd
