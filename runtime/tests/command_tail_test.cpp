#include "runtime/command_tail.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc/program_prefix.h"
#include "platform/pc/real_mode_memory.h"
#include "platform/sim/sim_machine.h"
#include "tests/support/sim_run.h"

namespace runtime {
namespace {

// The tail field of the PSP as DOS may leave it: a count byte and the bytes
// from offset 81h on.
std::string tail_read_from(uint8_t count, const std::string& field) {
  platform::sim::boot(platform::sim::SimulatedMachine{});
  uint8_t* prefix = platform::memory_at(platform::FarPtr{platform::psp_segment(), 0});
  std::memset(prefix + platform::psp_tail_count, 0, platform::psp_size - platform::psp_tail_count);
  prefix[platform::psp_tail_count] = count;
  std::memcpy(prefix + platform::psp_tail, field.data(), field.size());
  return std::string(read_command_tail().bytes());
}

TEST(ReadCommandTail, TakesThePspFieldUpToTheCarriageReturn) {
  struct Case {
    const char* what;
    uint8_t count;
    std::string field;
    std::string tail;
  };
  const Case cases[] = {
      {"empty", 0, "\r", ""},
      {"blanks only", 5, "     \r", ""},
      {"lower case", 8, " abc def\r", "ABC DEF"},
      {"tab first", 5, "\tabc\r", "\tABC"},
      {"blanks, then a tab", 5, "  \tx\r", "\tX"},
      {"code-page bytes", 7, " \x84\x94\x81\xE1z\x9A\r", "\x84\x94\x81\xE1Z\x9A"},
      {"trailing blanks", 9, " a.txt   \r", "A.TXT   "},
      {"count byte shorter", 2, " abcdef\r", "ABCDEF"},
      {"count byte longer", 100, " ab\r junk", "AB"},
      {"NUL ends it", 6, std::string(" ab\0cd\r", 7), "AB"},
      {"98 bytes", 99, " " + std::string(98, 'x') + "\r", std::string(98, 'X')},
      {"99 bytes", 100, " " + std::string(99, 'x') + "\r", std::string(99, 'X')},
      {"no carriage return", 127, std::string(127, 'x'), std::string(127, 'X')},
      {"every other byte as it is", 12, " [a-z]{}~\x7F\xFF\r", "[A-Z]{}~\x7F\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(tail_read_from(c.count, c.field), c.tail) << c.what;
}

TEST(ReadCommandTail, ACommandLineTooLongForThePspIsError5NotACutTail) {
  test_support::TempDirectory directory;
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory.path();
  // Its first 127 bytes are blanks: a cut tail would read as the empty one.
  machine.arguments = {std::string(200, ' ') + "x"};
  test_support::SimRun run = test_support::run_program(
      machine, [](const test_support::Reached&) { Text tail = read_command_tail(); });
  EXPECT_EQ(run.error_shown(), error::illegal_function_call);
}

}  // namespace
}  // namespace runtime
