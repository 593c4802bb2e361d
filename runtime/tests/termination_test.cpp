// The end of the run with files open, on the simulated machine with real
// files in a directory of the test's own.
#include "runtime/termination.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/sim/sim_machine.h"
#include "runtime/file_layer.h"
#include "runtime/interruption_poll.h"
#include "tests/support/sim_run.h"
#include "tests/support/temp_directory.h"

namespace runtime {
namespace {

using namespace test_support;

// Each test gets a directory of its own as the machine's current one, so that a bare name such as
// "veltmora.aur" lands there. Standard output is a simulated disk file, from which the tests read
// the report back.
class Termination : public ::testing::Test {
 protected:
  Termination() {
    machine_.standard_output_device = platform::sim::disk_file;
    machine_.current_directory = directory_.path();
  }
  test_support::TempDirectory directory_;
  platform::sim::SimulatedMachine machine_;
};

// Tallies the recorded close calls by handle. Closings from before the ending are in the record
// too, so the test counts once before and once after and compares the difference.
std::map<uint16_t, int> count_closings() {
  std::map<uint16_t, int> closings;
  for (const platform::sim::FileCallRecord& call : platform::sim::file_calls())
    if (call.call == platform::sim::FileCall::close) ++closings[call.handle];
  return closings;
}

TEST_F(Termination, AFailedClosingIsReportedAndTheSequenceBegunAgainWithoutThatFile) {
  std::map<uint16_t, int> closings_before;
  SimRun run = run_program(machine_, [&](const Reached&) {
    interruption_poll();
    open_for_writing(4, "veltmora.aur");
    interruption_poll();
    open_for_writing(2, "veltmora.aus");
    interruption_poll();
    write(4, "aur line", Ending::line_end);
    interruption_poll();
    write(2, "aus line", Ending::line_end);
    interruption_poll();
    // The fault goes in after both files are open and written, so that it meets a close made by
    // the ending.
    platform::sim::FileFault refused_close;
    refused_close.call = platform::sim::FileCall::close;
    refused_close.dos_error = 5;
    platform::sim::inject_file_fault(refused_close);
    closings_before = count_closings();
    terminate_run(report::normal_end);
  });
  EXPECT_EQ(run.exit_status, 1);
  const std::string& out = platform::sim::standard_output();
  const std::string head = "\r\nPfad-/Datei-Zugriffsfehler in Zeile";
  EXPECT_EQ(out.substr(0, head.size()), head);
  // The search starts at 2 to skip the line break that opens the report; the next one found must
  // be the last two bytes, which leaves no place for a second report.
  EXPECT_EQ(out.find("\r\n", 2), out.size() - 2);  // one report only
  // The file whose closing failed had its bytes written; the other was closed
  // by the sequence begun again.
  EXPECT_EQ(directory_.read("veltmora.aur"), "aur line\r\n");
  EXPECT_EQ(directory_.read("veltmora.aus"), "aus line\r\n");
  // Each file's closing was tried once by the end.
  std::map<uint16_t, int> closings = count_closings();
  EXPECT_EQ(closings.size(), 2u);
  // A handle missing from the first count reads as 0 through operator[], so its single closing
  // gives 1 - 0 = 1.
  for (auto [handle, count] : closings) EXPECT_EQ(count - closings_before[handle], 1) << handle;
}

TEST_F(Termination, ABreakBetweenTwoWritesOfOneLineLeavesThePartialLineOnDisk) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    interruption_poll();
    open_for_writing(4, "veltmora.aur");
    interruption_poll();
    write(4, "ren ", Ending::none);
    // Pressed once the first four bytes are written and met at the next poll, so neither the
    // second write nor reached gets its turn.
    platform::sim::press({ctrl_break});
    interruption_poll();
    write(4, "\"a.txt\"", Ending::line_end);
    reached("second write");
  });
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_TRUE(run.reached.empty());
  EXPECT_EQ(directory_.read("veltmora.aur"), "ren ");
  EXPECT_EQ(platform::sim::standard_output(), "*Unterbrochen*");
}

}  // namespace
}  // namespace runtime
