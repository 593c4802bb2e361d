// A tree deeper than any path the kernel takes whole: /s walks it from each
// directory's own descriptor, so every level is listed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "run_interpreter.h"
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

}  // namespace
}  // namespace veltmora::cmd
