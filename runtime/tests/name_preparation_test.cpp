#include "runtime/name_preparation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_machine.h"
#include "tests/support/sim_run.h"

namespace runtime {
namespace {

TEST(NamePreparation, MakesTheFullPathInUpperCase) {
  test_support::TempDirectory directory;
  // The current directory is given as DOS spells it; only the name is raised.
  std::string cwd = "C:" + std::string(directory.path());
  for (char& c : cwd)
    if (c == '/') c = '\\';
  struct Case {
    const char* name;
    std::string full_path;
  };
  const Case cases[] = {
      {"veltmora.out", cwd + "\\VELTMORA.OUT"},
      {"c:list.txt", cwd + "\\LIST.TXT"},
      {"\\tmp\\x", "C:\\TMP\\X"},
      {"/tmp/x", "C:\\TMP\\X"},
      {"a\\.\\b\\..\\c", cwd + "\\A\\C"},
      {"..\\..\\..\\..\\x", "C:\\X"},
      {"\xC4rger", cwd + "\\\xC4RGER"},
  };
  for (const Case& c : cases) {
    std::string prepared;
    test_support::run_in(directory, [&] { prepared = prepare_name(c.name); });
    EXPECT_EQ(prepared, c.full_path) << c.name;
  }
}

TEST(NamePreparation, AtTheRootNoSecondBackslashIsPut) {
  test_support::TempDirectory directory;
  std::string prepared;
  test_support::run_in(directory, [&] {
    platform::sim::set_current_directory("/");
    prepared = prepare_name("a.b");
  });
  EXPECT_EQ(prepared, "C:\\A.B");
}

}  // namespace
}  // namespace runtime
