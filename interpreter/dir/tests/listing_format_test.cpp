// The listing without /b: a block per directory, then totals.
#include <gtest/gtest.h>

#include "interpreter/tests/support/expand.h"
#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

// The dates are compared as text, so both runs set TZ=UTC; in another zone the same file times
// would print other hours.
TEST(LongFormat, ShowsDateSizeAndNamePerDirectory) {
  TempDirectory dir;
  dir.write("a.txt", "12345");
  dir.write("sub/Big.dat", std::string(1234567, 'x'));
  constexpr long time = 1'700'000'000;  // 2023-11-14 22:13:20 UTC
  dir.set_mtime("a.txt", time);
  dir.set_mtime("sub/Big.dat", time + 3600);
  // Set after Big.dat was written, because creating a file in sub updates the time of sub itself.
  // One minute after 22:13:20 prints as 22:14.
  dir.set_mtime("sub", time + 60);

  const RunResult run = run_command(dir.path(), "dir /s /o:n", {"TZ=UTC"});
  // The totals come once, after the last block, and cover both directories: 5 + 1234567 = 1234572
  // bytes. Only sub is counted as a directory, not the starting one.
  EXPECT_EQ(run.out, expand(" Verzeichnis von {root}\r\n"
                            "\r\n"
                            "2023-11-14  22:13                5  a.txt\r\n"
                            "2023-11-14  22:14    <DIR>          sub\r\n"
                            "\r\n"
                            " Verzeichnis von {root}\\sub\r\n"
                            "\r\n"
                            "2023-11-14  23:13          1234567  Big.dat\r\n"
                            "\r\n"
                            "         2 Datei(en)         1234572 Bytes\r\n"
                            "         1 Verzeichnis(se)\r\n",
                            dir.dos_root()));
  EXPECT_EQ(run.exit_code, 0);

  // With /l the heading's path is lowered as well as the name. A count of zero directories still
  // gets its line.
  const RunResult lower = run_command(dir.path(), "dir sub /l", {"TZ=UTC"});
  EXPECT_EQ(lower.out, expand(" Verzeichnis von {lower}\\sub\r\n"
                              "\r\n"
                              "2023-11-14  23:13          1234567  big.dat\r\n"
                              "\r\n"
                              "         1 Datei(en)         1234567 Bytes\r\n"
                              "         0 Verzeichnis(se)\r\n",
                              dir.dos_root()));
}

}  // namespace
}  // namespace veltmora::cmd
