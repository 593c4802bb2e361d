// Failure reports, the key prompt, the start-up checks and the end of the
// run on the simulated machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/ctrl_break.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/video_bios.h"
#include "platform/sim/sim_machine.h"
#include "runtime/console.h"
#include "runtime/interruption_poll.h"
#include "runtime/raise_error.h"
#include "runtime/termination.h"
#include "tests/support/report_text.h"
#include "tests/support/sim_run.h"

namespace runtime {
namespace {

using test_support::is_address;
const std::string& location = test_support::location_clause;

using namespace test_support;
using platform::sim::keyboard_record;
using platform::sim::press_when_waiting;
using platform::sim::screen_row;

// Reads the vectors in number order through DOS, so two snapshots can be compared with ==. The
// counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
std::vector<platform::FarPtr> all_vectors() {
  std::vector<platform::FarPtr> vectors;
  vectors.reserve(256);
  for (int v = 0; v < 256; ++v)
    vectors.push_back(platform::dos_get_vector(static_cast<uint8_t>(v)));
  return vectors;
}

// For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
// erased and the result is empty.
std::string trimmed(std::string row) { return row.erase(row.find_last_not_of(' ') + 1); }

class FailureReport : public ::testing::Test {
 protected:
  platform::sim::SimulatedMachine machine_;
};

TEST_F(FailureReport, RedirectedOutputGetsTheReportLineByteForByteAndNoPrompt) {
  struct Case {
    ReportCode code;
    std::string message;
  };
  machine_.standard_output_device = platform::sim::disk_file;
  // The last message is split after \x84 because the d that follows is a hexadecimal digit and
  // would be read as part of the escape.
  for (const Case& c :
       {Case{53, "Datei nicht gefunden"}, Case{5, "Unzul\x84ssiger Funktionsaufruf"},
        Case{75, "Pfad-/Datei-Zugriffsfehler"}, Case{61, "Diskette/Festplatte voll"},
        Case{0x9000,
             "Zeichenkettenbereich besch\x84"
             "digt"}}) {
    SimRun run = run_program(machine_, [&](const Reached&) {
      interruption_poll();
      // Ending::none leaves the cursor behind the text, so the report has to end this line itself
      // before its own begins; with a file as output no empty line comes between.
      write_text("Dateien:", Ending::none);
      raise_error(c.code);
    });
    EXPECT_EQ(run.exit_status, 1);
    const std::string& out = platform::sim::standard_output();
    std::string head = "Dateien:\r\n" + c.message + location;
    ASSERT_EQ(out.substr(0, head.size()), head) << c.code;
    // The address is not compared with a fixed value: nine characters are cut out for is_address,
    // and just the line end may follow them.
    EXPECT_TRUE(is_address(out.substr(head.size(), 9))) << out;
    EXPECT_EQ(out.substr(head.size() + 9), "\r\n");
    EXPECT_EQ(keyboard_record().key_reads, 0);
  }
}

TEST_F(FailureReport, FatalDosMemoryConditionsHaveNoLocationClauseAndNoPrompt) {
  SimRun run = run_program(machine_, [](const Reached&) {
    interruption_poll();
    screen_clear();
    raise_error(report::dos_memory_damaged);
  });
  EXPECT_EQ(run.exit_status, 1);
  // After the clearing, the report's leading empty line takes row 0, so the message stands on row
  // 1. The comparison of the whole trimmed row also rules out a location clause.
  EXPECT_EQ(trimmed(screen_row(1)), "DOS-Speicherbereich Fehler");
  EXPECT_EQ(trimmed(screen_row(2)), "");
  EXPECT_EQ(keyboard_record().key_reads, 0);
}

TEST_F(FailureReport, OnTheConsoleAnEmptyLineTheReportAnEmptyLineAndThePrompt) {
  SimRun run = run_program(machine_, [](const Reached&) {
    // Three separate scripts make the prompt go back to waiting twice before the letter ends it.
    // The counts below, three waits and one key read, depend on this split.
    press_when_waiting({ctrl_break});  // swallowed by the hook: not a key
    press_when_waiting({pause_key});
    press_when_waiting({letter_a});
    interruption_poll();
    screen_clear();
    write_text("Dateien:", Ending::line_end);
    raise_error(53);
  });
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(trimmed(screen_row(0)), "Dateien:");
  EXPECT_EQ(trimmed(screen_row(1)), "");
  // The report is wider than the screen and wraps onto a second row.
  std::string report = screen_row(2) + trimmed(screen_row(3));
  // Row 2 stays untrimmed above because a blank in its last column would belong to the text. The
  // message itself is 20 characters long.
  EXPECT_EQ(report.substr(0, 20 + location.size()), "Datei nicht gefunden" + location);
  EXPECT_TRUE(is_address(report.substr(20 + location.size()))) << report;
  EXPECT_EQ(trimmed(screen_row(4)), "");
  EXPECT_EQ(trimmed(screen_row(5)),
            "Beliebige Taste zum Fortsetzen dr\x81"
            "cken");
  EXPECT_EQ(keyboard_record().waits, 3);  // Ctrl+Break and Pause did not end the wait
  EXPECT_EQ(keyboard_record().key_reads, 1);
  EXPECT_EQ(keyboard_record().unscripted_key_reads, 0);
  platform::CursorState cursor = platform::bios_read_cursor(0);
  // Text on row 0, an empty row, the report on rows 2 and 3, an empty row and the prompt on row 5
  // leave the cursor on row 6.
  EXPECT_EQ(cursor.row, 6);
  EXPECT_EQ(cursor.column, 0);
  EXPECT_EQ(cursor.shape, 0x0607);
}

TEST_F(FailureReport, RedirectedInputShowsTheReportOnScreenWithoutPrompt) {
  // Output still goes to the console here; redirected input alone is enough to drop the prompt.
  machine_.standard_input_device = platform::sim::disk_file;
  SimRun run = run_program(machine_, [](const Reached&) {
    interruption_poll();
    screen_clear();
    raise_error(53);
  });
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(screen_row(1).substr(0, 20), "Datei nicht gefunden");
  EXPECT_EQ(trimmed(screen_row(3)), "");
  EXPECT_EQ(keyboard_record().key_reads, 0);
}

TEST_F(FailureReport, TheReportIsNeverEchoedToThePrinter) {
  SimRun run = run_program(machine_, [](const Reached&) {
    interruption_poll();
    screen_clear();
    platform::sim::press({ctrl_print_screen});
    // This poll stands between the key press and the text, so that the echo is on when the text is
    // written.
    interruption_poll();
    write_text("echoed", Ending::line_end);
    raise_error(53);
  });
  EXPECT_EQ(run.exit_status, 1);
  // The echo is still on when the error is raised, so an exact match shows that neither the report
  // nor its empty lines reach the printer.
  EXPECT_EQ(platform::sim::printer_output(), "echoed\r\n");
}

TEST_F(FailureReport, ExitStatusTellsTheEndsApart) {
  EXPECT_EQ(exit_status_for(report::normal_end), 0);
  EXPECT_EQ(exit_status_for(53), 1);
  EXPECT_EQ(exit_status_for(0x9000), 1);
  EXPECT_EQ(exit_status_for(report::dos_too_old), 1);
  // 130 is also what shells give for a program ended by SIGINT, 128 + 2.
  EXPECT_EQ(exit_status_for(report::interruption), 130);
}

TEST_F(FailureReport, AFailurePutsBackVectorsCtrlBreakCheckingAndTheKeyboard) {
  // Checking starts switched on because the run switches it off; had it started off, putting it
  // back could not be seen.
  machine_.ctrl_break_checking = true;
  std::vector<platform::FarPtr> at_boot;
  SimRun run = run_program(
      machine_,
      [](const Reached&) {
        interruption_poll();
        EXPECT_FALSE(platform::dos_get_ctrl_break());
        raise_error(61);
      },
      [&] { at_boot = all_vectors(); });
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(platform::dos_get_ctrl_break());
  EXPECT_EQ(all_vectors(), at_boot);
}

// Runs a program whose body just leaves a mark, so an empty reached list means that the start was
// refused before the first statement. Output goes to a file by default, which lets a refusal be
// compared as plain text.
class StartUp : public ::testing::Test {
 protected:
  StartUp() { machine_.standard_output_device = platform::sim::disk_file; }

  // May be called again after machine_ is changed; each call replaces the snapshot in at_boot_,
  // which is taken even when the start is refused.
  SimRun start() {
    return run_program(
        machine_,
        [](const Reached& reached) {
          interruption_poll();
          reached("first statement");
        },
        [this] { at_boot_ = all_vectors(); });
  }

  platform::sim::SimulatedMachine machine_;
  std::vector<platform::FarPtr> at_boot_;
};

TEST_F(StartUp, Dos200IsRefusedWithItsMessageAndNothingChanged) {
  machine_.version = {2, 0};
  machine_.ctrl_break_checking = true;
  SimRun run = start();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.reached.empty());
  EXPECT_EQ(platform::sim::standard_output(),
            "\r\nDOS 2.10 oder h\x94here Version erforderlich\r\n");
  EXPECT_EQ(all_vectors(), at_boot_);
  EXPECT_TRUE(platform::dos_get_ctrl_break());
}

TEST_F(StartUp, Dos1EndsSilentlyAtOnce) {
  machine_.version = {1, 25};
  SimRun run = start();
  // DOS 1 has no call that ends a program with an exit status, so the refusal shows as 0 and the
  // empty reached list is what tells it from a normal run.
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.reached.empty());
  EXPECT_EQ(platform::sim::standard_output(), "");
  EXPECT_EQ(all_vectors(), at_boot_);
}

TEST_F(StartUp, Dos210AndLaterRun) {
  // 2.10 is the lowest version accepted, the other side of the limit from the 2.0 refused above.
  for (platform::DosVersion version : {platform::DosVersion{2, 10}, platform::DosVersion{3, 30}}) {
    machine_.version = version;
    SimRun run = start();
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.reached, std::vector<std::string>{"first statement"});
  }
}

TEST_F(StartUp, TooLittleMemoryIsRefusedWithoutPromptAndTheHandlersPutBack) {
  // Undoes the redirection set by the constructor. Otherwise the missing prompt could come from
  // the redirected output and not from the kind of failure.
  machine_.standard_output_device = platform::sim::console_device;
  machine_.memory_top = 0x0400;
  SimRun run = start();
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_TRUE(run.reached.empty());
  EXPECT_EQ(trimmed(screen_row(1)), "Speicherkapazit\x84t reicht nicht aus");
  EXPECT_EQ(keyboard_record().key_reads, 0);
  EXPECT_EQ(all_vectors(), at_boot_);

  // The same machine with more memory starts normally, so the refusal came from the memory limit
  // and left nothing behind that stops a later run.
  machine_.memory_top = 0x0800;
  EXPECT_EQ(start().exit_status, 0);
}

}  // namespace
}  // namespace runtime
