// Keys pressed while the main sequence runs, on the simulated machine.
#include <gtest/gtest.h>

#include <string>

#include "app/main_sequence.h"
#include "platform/pc/video_bios.h"
#include "platform/sim/sim_machine.h"
#include "tests/support/sim_run.h"
#include "tests/support/temp_directory.h"

namespace app {
namespace {

using platform::sim::screen_row;
using test_support::ctrl_break;
using test_support::pause_key;

// A row of blanks only gives an empty string: find_last_not_of returns npos, and npos + 1 wraps
// round to 0, so everything is erased.
std::string trimmed(std::string row) { return row.erase(row.find_last_not_of(' ') + 1); }

// Runs the program in a directory of its own, where the command writes the
// listing given.
int run_program(const test_support::TempDirectory& directory, const std::string& listing,
                const std::function<void()>& script) {
  platform::sim::SimulatedMachine machine;
  machine.current_directory = directory.path();
  // The scripts are set in the last callback, after the boot, since booting forgets those set
  // before it. The command's child holds references to directory and listing, so both must live
  // until the run ends.
  return test_support::run_program(
             machine,
             [](const test_support::Reached&) {
               run_main_sequence();
               ADD_FAILURE() << "the main sequence came back without ending the run";
             },
             [&] {
               platform::sim::ExecScript command;
               command.child = [&](const platform::sim::ExecCall&) {
                 directory.write("veltmora.out", listing);
               };
               platform::sim::set_exec_script(std::move(command));
               script();
             })
      .exit_status;
}

// Row 1 carries the notice where the second banner line would otherwise stand. One Enter (scan
// code 0x1C, character 0x0D) answers the prompt and accounts for the single key read; 130 is 128 +
// 2, as shells report SIGINT.
TEST(MainSequenceInterrupted, ABreakDuringTheBannerIsTakenBeforeTheNextLine) {
  test_support::TempDirectory directory;
  int status = run_program(directory, "a.txt\r\n", [] {
    platform::sim::press_when_screen_shows("VELTMORA - Rename", {ctrl_break});
    platform::sim::press_when_waiting({{0x1C, 0, 0x0D}});
  });
  EXPECT_EQ(status, 130);
  EXPECT_EQ(trimmed(screen_row(0)), "VELTMORA - Rename Liste erzeugen.");
  EXPECT_EQ(trimmed(screen_row(1)), "*Unterbrochen*");
  // Split because c is a hexadecimal digit: in one piece, the escape would run on as \x81c.
  EXPECT_EQ(trimmed(screen_row(2)),
            "Beliebige Taste zum Fortsetzen dr\x81"
            "cken");
  EXPECT_EQ(platform::bios_read_cursor(0).row, 3);
  EXPECT_EQ(platform::sim::keyboard_record().key_reads, 1);
  EXPECT_FALSE(directory.exists("veltmora.aut"));  // interrupted before the lists
}

// Shift and Ctrl answer the first wait without ending it, so a second wait follows and takes the
// space: two waits in all. That space is not counted as a key read, and the summary still stands
// on row 5, as in a run without a pause.
TEST(MainSequenceInterrupted, APauseHoldsTheRunUntilAKeyAndItEndsNormally) {
  test_support::TempDirectory directory;
  int status = run_program(directory, "", [] {
    platform::sim::press_when_screen_shows("Dateien:", {pause_key});
    platform::sim::press_when_waiting({{0x2A}, {0x1D}});  // Shift and Ctrl go on holding it
    platform::sim::press_when_waiting({{0x39, 0, ' '}});
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(platform::sim::keyboard_record().waits, 2);
  EXPECT_EQ(trimmed(screen_row(5)), "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT");
  EXPECT_EQ(platform::sim::keyboard_record().key_reads, 0);
}

// The break comes with the last summary line, so the status is 130 although the work is done. The
// notice follows on row 6, and both names must be in the lists, down to the final CR LF.
TEST(MainSequenceInterrupted, ABreakAtTheEndOfASuccessfulRunKeepsEveryListComplete) {
  test_support::TempDirectory directory;
  int status = run_program(directory, "a.txt\r\nb.txt\r\n", [] {
    platform::sim::press_when_screen_shows("Ausgaben stehen", {ctrl_break});
  });
  EXPECT_EQ(status, 130);
  EXPECT_EQ(trimmed(screen_row(6)), "*Unterbrochen*");
  EXPECT_EQ(trimmed(screen_row(7)),
            "Beliebige Taste zum Fortsetzen dr\x81"
            "cken");
  EXPECT_EQ(directory.read("veltmora.aut"), "exe \"a.txt\"\r\nexe \"b.txt\"\r\n");
  EXPECT_EQ(directory.read("veltmora.aus"),
            "ren \"a.txt\" \"a.txt\"\r\nren \"b.txt\" \"b.txt\"\r\n");
}

}  // namespace
}  // namespace app
