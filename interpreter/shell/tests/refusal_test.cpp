// Commands that are refused: nothing runs, nothing is written.
#include <gtest/gtest.h>

#include "interpreter/tests/support/run_interpreter.h"
#include "tests/support/temp_directory.h"

namespace veltmora::cmd {
namespace {

using namespace test_support;

class RefusalTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusalTest, RefusesWithAMessageAndChangesNothing) {
  TempDirectory dir;
  // With a.txt there, `copy a.txt pwned` and `dir < a.txt` cannot fail merely for want of their
  // file.
  dir.add({"a.txt", "b.txt"});
  const std::vector<std::string> before = dir.names();
  const RunResult run = run_command(dir.path(), GetParam());
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("veltmora-cmd: ")) << run.err;
  // The first newline must also be the last byte. On an empty string npos equals size() - 1 and
  // this would hold; the prefix check above rules that out.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  // A `touch pwned` that got through to a shell would show up here as a new name.
  EXPECT_EQ(dir.names(), before);
}

// Other commands, chaining, pipes, input redirection, unknown switches and other drives must all
// end in exit code 2. The last case hides the & between quotes that touch the command word.
INSTANTIATE_TEST_SUITE_P(Refused, RefusalTest,
                         ::testing::Values("del *.*", "echo pwned", "touch pwned",
                                           "copy a.txt pwned", "sh -c 'touch pwned'",
                                           "dir | tee pwned", "dir || touch pwned",
                                           "dir & touch pwned", "dir && touch pwned", "dir < a.txt",
                                           "dir /p", "dir /w", "dir /?", "dir /o:q", "dir /a:z",
                                           "dir /b:x", "dir D:\\", "dir x:*.*", "dir >",
                                           "dir\"&touch pwned\"x"));

struct LocaleCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* variable;  // as the environment names the locale
  const char* message;   // the message line in that locale's character set
};

class MessageCharsetTest : public ::testing::TestWithParam<LocaleCase> {};

// A UTF-8 locale that is not installed leaves the C library in ASCII; the
// terminal still shows UTF-8.
TEST_P(MessageCharsetTest, MessagesFollowTheLocale) {
  // LC_ALL outranks LC_CTYPE, which outranks LANG, so one left set in the environment could
  // override the variable under test.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(name);
  TempDirectory dir;
  // A refused switch is used because its message holds a letter outside ASCII.
  const RunResult run = run_command(dir.path(), "dir /p", {GetParam().variable});
  EXPECT_EQ(run.err, GetParam().message);
}

// The ü is the two bytes C3 BC in UTF-8; in ASCII the whole character becomes a single question
// mark, not one per byte.
INSTANTIATE_TEST_SUITE_P(
    Locales, MessageCharsetTest,
    ::testing::Values(LocaleCase{"Utf8", "LANG=C.UTF-8",
                                 "veltmora-cmd: Ung\xC3\xBCltiger Schalter - /p\n"},
                      LocaleCase{"Utf8NotInstalled", "LANG=en_US.UTF-8",
                                 "veltmora-cmd: Ung\xC3\xBCltiger Schalter - /p\n"},
                      LocaleCase{"Utf8InCtype", "LC_CTYPE=de_DE.utf8",
                                 "veltmora-cmd: Ung\xC3\xBCltiger Schalter - /p\n"},
                      LocaleCase{"Ascii", "LC_ALL=C", "veltmora-cmd: Ung?ltiger Schalter - /p\n"}),
    [](const ::testing::TestParamInfo<LocaleCase>& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace veltmora::cmd
