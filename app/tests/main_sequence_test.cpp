/*
 * Runs the main sequence from boot to exit on the simulated machine and then inspects what it left
 * behind: screen rows, cursor, break checking and interrupt vectors. Each test sets up a machine
 * and passes it to run_program, which boots it in a fresh directory, scripts an empty listing and
 * returns the exit status. The simulated state can still be read after that return, and the checks
 * rely on it.
 */
#include "app/main_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/ctrl_break.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/video_bios.h"
#include "platform/sim/sim_machine.h"
#include "tests/support/sim_run.h"
#include "tests/support/temp_directory.h"

namespace app {
namespace {

using platform::sim::screen_row;

// The text may have at most 80 characters: with more, the unsigned subtraction wraps to a huge
// count and the string constructor throws.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

// The run's files go to a directory of the test's own, where the command
// writes an empty listing.
struct RunDirectory {
  // After the boot, which forgets every script.
  void let_the_command_write_the_listing() const {
    // The child keeps this, so the RunDirectory must outlive the run; run_program holds it as a
    // local for that reason.
    platform::sim::ExecScript script;
    script.child = [this](const platform::sim::ExecCall&) { directory.write("veltmora.out", ""); };
    platform::sim::set_exec_script(std::move(script));
  }
  test_support::TempDirectory directory;
};

// Runs the whole main sequence after start-up; at_boot sees the machine as booted.
int run_program(
    platform::sim::SimulatedMachine machine, const std::function<void()>& during_run = [] {},
    const std::function<void()>& at_boot = [] {}) {
  RunDirectory run_directory;
  machine.current_directory = run_directory.directory.path();
  return test_support::run_program(
             machine,
             [&](const test_support::Reached&) {
               during_run();
               run_main_sequence();
               ADD_FAILURE() << "the main sequence came back without ending the run";
             },
             [&] {
               // The listing is scripted before at_boot runs, so a test's own exec script set
               // there would replace it.
               run_directory.let_the_command_write_the_listing();
               at_boot();
             })
      .exit_status;
}

TEST(MainSequence, ShowsBannerAndSummaryFromTheTopOfTheScreen) {
  platform::sim::SimulatedMachine machine;
  // The cursor starts on the bottom row, so a banner on row 0 shows that the old position is not
  // carried on.
  machine.video.cursor = platform::CursorState{24, 0, 0x0607};
  EXPECT_EQ(run_program(machine), 0);
  EXPECT_EQ(screen_row(0), padded("VELTMORA - Rename Liste erzeugen."));
  EXPECT_EQ(screen_row(1), padded("Linux, Version 1.2 vom 14.06.2006"));
  EXPECT_EQ(screen_row(2), padded("Siehe auch https://veltmora.example.org/"));
  EXPECT_EQ(screen_row(3), padded(""));
  EXPECT_EQ(screen_row(4), padded("Dateien: 0 "));
  EXPECT_EQ(screen_row(5), padded("Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT"));
  platform::CursorState cursor = platform::bios_read_cursor(0);
  EXPECT_EQ(cursor.row, 6);
  EXPECT_EQ(cursor.column, 0);
  // The cursor gets back the shape it had at start.
  EXPECT_EQ(cursor.shape, 0x0607);
}

// Each banner line fills at most one row of a 40-column screen.
TEST(MainSequence, BannerLinesFitFortyColumns) {
  // The third banner line has exactly 40 characters and fills row 2 to its edge. Row 3 must still
  // be the only blank row, with the count on row 4 as on the wide screen.
  platform::sim::SimulatedMachine machine;
  machine.video.mode = 1;
  machine.video.columns = 40;
  EXPECT_EQ(run_program(machine), 0);
  auto fill = [](const std::string& text) { return text + std::string(40 - text.size(), ' '); };
  EXPECT_EQ(screen_row(0), fill("VELTMORA - Rename Liste erzeugen."));
  EXPECT_EQ(screen_row(1), fill("Linux, Version 1.2 vom 14.06.2006"));
  EXPECT_EQ(screen_row(2), fill("Siehe auch https://veltmora.example.org/"));
  EXPECT_EQ(screen_row(3), fill(""));
  EXPECT_EQ(screen_row(4), fill("Dateien: 0 "));
}

TEST(MainSequence, PutsBackCtrlBreakCheckingAndEveryVector) {
  platform::sim::SimulatedMachine machine;
  machine.ctrl_break_checking = true;
  std::vector<platform::FarPtr> at_start;
  // Starts as true so that the check for false also fails if during_run is never called.
  bool checking_during_run = true;
  EXPECT_EQ(run_program(
                machine, [&] { checking_during_run = platform::dos_get_ctrl_break(); },
                [&] {
                  // Taken at boot, before the program can change a vector; the loop after the run
                  // compares all 256 with these.
                  for (int v = 0; v < 256; ++v)
                    at_start.push_back(platform::dos_get_vector(static_cast<uint8_t>(v)));
                }),
            0);
  EXPECT_FALSE(checking_during_run);
  EXPECT_TRUE(platform::dos_get_ctrl_break());
  for (int v = 0; v < 256; ++v)
    EXPECT_EQ(platform::dos_get_vector(static_cast<uint8_t>(v)), at_start[v]) << v;
}

}  // namespace
}  // namespace app
