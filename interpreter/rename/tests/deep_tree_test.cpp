// A tree deeper than any path the kernel takes whole: /s walks it from each
// directory's own descriptor, so every level is listed, and a list renames
// at the deepest level, one part at a time beneath its directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/report_text.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

constexpr int levels = 20;

// 255 bytes, the longest name Linux takes; level 1 to 20.
std::string level_name(int level) {
  std::string name(253, 'd');
  name.push_back(static_cast<char>('0' + level / 10));
  name.push_back(static_cast<char>('0' + level % 10));
  return name;
}

// Each level holds a file "f" and the next level's directory: 40 entries,
// the deepest path of 5,140 bytes.
void make_deep_tree(const std::filesystem::path& root) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 1; level <= levels; ++level) {
    ASSERT_EQ(::mkdirat(fd, level_name(level).c_str(), 0755), 0);
    ::close(::openat(fd, "f", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const int next = ::openat(fd, level_name(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  ::close(fd);
}

// The tree's paths pass PATH_MAX, so it is taken down level by level.
void remove_below(int fd, int level) {
  if (level > levels) return;
  const int next = ::openat(fd, level_name(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (next < 0) return;
  remove_below(next, level + 1);
  ::close(next);
  ::unlinkat(fd, "f", 0);
  ::unlinkat(fd, level_name(level).c_str(), AT_REMOVEDIR);
}

TEST(DeepTree, SlashSListsEveryLevelPastThePathLimit) {
  TempDirectory dir;
  make_deep_tree(dir.path());
  const RunResult run = run_command(dir.path(), "dir /s /b /o:n");
  std::vector<std::string> lines;
  std::string path = dir.dos_root();
  for (int level = 1; level <= levels; ++level) {
    const std::string directory = path + '\\' + level_name(level);
    lines.push_back(directory);
    lines.push_back(path + "\\f");
    path = directory;
  }
  EXPECT_EQ(run.out, crlf(lines));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  remove_below(fd, 1);
  ::close(fd);
}

// Whether the deepest level with a file holds `name`, looked up one level at a time.
bool deepest_holds(const std::string& root, const char* name) {
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 1; level < levels && fd >= 0; ++level) {
    const int next = ::openat(fd, level_name(level).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = next;
  }
  struct stat info {};
  const bool found = fd >= 0 && ::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (fd >= 0) ::close(fd);
  return found;
}

TEST(DeepTree, AListRenamesAndUndoesPastThePathLimit) {
  TempDirectory dir;
  make_deep_tree(dir.path());
  std::string path = dir.dos_root();
  for (int level = 1; level < levels; ++level) path += '\\' + level_name(level);
  ASSERT_GT(path.size(), std::size_t{PATH_MAX});
  dir.write("veltmora.aus", crlf({"ren \"" + path + "\\f\" \"g\""}));
  const RunResult run = run_interpreter(dir.path(), {"veltmora.aus"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(deepest_holds(dir.path(), "g"));
  const RunResult undo = run_interpreter(dir.path(), {"veltmora.und"});
  EXPECT_EQ(undo.exit_code, 0) << undo.err;
  EXPECT_TRUE(deepest_holds(dir.path(), "f"));
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  remove_below(fd, 1);
  ::close(fd);
}

}  // namespace
}  // namespace veltmora::cmd
