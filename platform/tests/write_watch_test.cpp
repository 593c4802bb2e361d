// Whether a command wrote the file that a DOS name opens, in a small
// directory (looked up before) and in a large one (watched instead).
#include "platform/write_watch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux_files.h"
#include "platform/tests/large_directory.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

using test_support::TempDirectory;

TEST(WriteWatch, TellsAWrittenFileFromAnUntouchedOneUnderEverySpelling) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // files there before the watch
    std::function<void(const TempDirectory&)> command;
    FileWrite seen;
  };
  const std::vector<Case> cases = {
      {"made in lower case", {}, [](auto& d) { d.write("list.out", "new"); }, FileWrite::written},
      {"made in another case", {}, [](auto& d) { d.write("List.Out", "new"); }, FileWrite::written},
      {"not made", {}, [](auto&) {}, FileWrite::missing},
      {"left as it was", {"list.out"}, [](auto&) {}, FileWrite::untouched},
      {"written again",
       {"list.out"},
       [](auto& d) { d.write("list.out", "new"); },
       FileWrite::written},
      {"replaced by another file",
       {"list.out", "made.tmp"},
       [](auto& d) { std::rename(d.file("made.tmp").c_str(), d.file("list.out").c_str()); },
       FileWrite::written},
      {"another case left as it was", {"List.Out"}, [](auto&) {}, FileWrite::untouched},
      {"another case written again",
       {"List.Out"},
       [](auto& d) { d.write("List.Out", "new"); },
       FileWrite::written},
      {"another case left, lower case made",
       {"List.Out"},
       [](auto& d) { d.write("list.out", "new"); },
       FileWrite::written},
      {"upper case left as it was", {"LIST.OUT"}, [](auto&) {}, FileWrite::untouched},
  };
  for (const bool large : {false, true}) {
    for (const Case& c : cases) {
      TempDirectory dir;
      dir.add(c.before);
      if (large) make_large(dir.path());
      watch_linux_file_for_write("LIST.OUT", dir.path());
      c.command(dir);
      EXPECT_EQ(linux_file_write_since_watch("LIST.OUT", dir.path()), c.seen)
          << c.what << (large ? ", large directory" : ", small directory");
    }
  }
}

}  // namespace
}  // namespace platform
