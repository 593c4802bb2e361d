/*
 * Runs the listing step alone on a simulated machine and checks the command tail it hands to the
 * interpreter. Each run_step call boots a new machine in a temporary directory and returns the
 * exit status, the output and the quote text, while the calls made to the interpreter are read
 * afterwards from the simulation's own record. That record covers the latest run only, so a test
 * looks at it before it starts another.
 */
#include "app/listing_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_variables.h"
#include "platform/sim/sim_machine.h"
#include "tests/support/sim_run.h"
#include "tests/support/temp_directory.h"

namespace app {
namespace {

using platform::sim::exec_calls;

// The status starts at -1, which none of the tests expects, so a value never filled in shows up as
// a failure.
struct StepRun {
  int exit_status = -1;
  std::string output;
  std::string quote_text;
};

StepRun run_step(const std::vector<std::string>& arguments) {
  test_support::TempDirectory directory;
  platform::sim::SimulatedMachine machine;
  machine.arguments = arguments;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory.path();
  StepRun run;
  RunVariables variables;
  // The step works on variables by reference, so its quote text can still be read once the run has
  // ended.
  test_support::SimRun sim_run = test_support::run_program(
      machine, [&](const test_support::Reached&) { run_listing_step(variables); });
  run.exit_status = sim_run.exit_status;
  run.output = sim_run.output;
  run.quote_text = variables.quote_text.bytes();
  return run;
}

std::string interpreter_tail(const std::string& command) {
  // The first byte counts "/C " (3 bytes) and the command, but not the closing carriage return: a
  // command of 31 bytes gives 34, or 0x22.
  return std::string(1, static_cast<char>(3 + command.size())) + "/C " + command + "\r";
}

TEST(ListingStep, RunsDirWithTheTailBareInNameOrderIntoTheListingFile) {
  struct Case {
    std::vector<std::string> arguments;
    std::string command;
  };
  // With no argument, or a blank one, two blanks stand between dir and /b; a blank at the end of
  // an argument is kept as well. Letters a to z are raised, while the byte 0xFC stays as it is.
  const Case cases[] = {
      {{"*.txt"}, "dir *.TXT /b /o:n >veltmora.out"},
      {{}, "dir  /b /o:n >veltmora.out"},
      {{"  "}, "dir  /b /o:n >veltmora.out"},
      {{"a*.txt", "/s"}, "dir A*.TXT /S /b /o:n >veltmora.out"},
      {{"b\xFC"
        "cher.txt "},
       "dir B\xFC"
       "CHER.TXT  /b /o:n >veltmora.out"},
  };
  for (const Case& c : cases) {
    StepRun run = run_step(c.arguments);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    ASSERT_EQ(exec_calls().size(), 1u);
    EXPECT_EQ(exec_calls()[0].command_tail, interpreter_tail(c.command));
    EXPECT_EQ(run.quote_text, "\"");
  }
}

TEST(ListingStep, TheInterpreterTailCountsItsBytesBeforeTheCarriageReturn) {
  StepRun run = run_step({"*.txt"});
  EXPECT_EQ(run.exit_status, 0) << run.output;
  ASSERT_EQ(exec_calls().size(), 1u);
  EXPECT_EQ(exec_calls()[0].command_tail, "\x22/C dir *.TXT /b /o:n >veltmora.out\r");
}

TEST(ListingStep, ATailOf98BytesRunsAnd99IsError5BeforeTheInterpreterIsLookedFor) {
  // "dir " takes 4 bytes and the switches with the redirection 22, so 98 more make 124, and "/C "
  // brings the count to 127, or 0x7F. A 99th would make it 128.
  StepRun longest = run_step({std::string(98, 'x')});
  EXPECT_EQ(longest.exit_status, 0);
  ASSERT_EQ(exec_calls().size(), 1u);
  EXPECT_EQ(exec_calls()[0].command_tail[0], '\x7F');

  StepRun too_long = run_step({std::string(99, 'x')});
  EXPECT_EQ(too_long.exit_status, 1);
  EXPECT_NE(too_long.output.find("Unzul\x84ssiger Funktionsaufruf"), std::string::npos);
  // Neither a call nor a resize request is on record, so the refusal comes ahead of both.
  EXPECT_TRUE(exec_calls().empty());
  EXPECT_TRUE(platform::sim::resize_requests().empty());
}

}  // namespace
}  // namespace app
