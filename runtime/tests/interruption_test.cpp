// The keyboard hook and the interruption poll on the simulated machine, with
// keys pressed between statements and while the run is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/keyboard_bios.h"
#include "platform/sim/sim_machine.h"
#include "runtime/console.h"
#include "runtime/interruption_poll.h"
#include "tests/support/sim_run.h"

namespace runtime {
namespace {

using namespace test_support;
using platform::sim::keyboard_record;
using platform::sim::press;
using platform::sim::press_when_waiting;
using Strings = std::vector<std::string>;

class Interruption : public ::testing::Test {
 protected:
  Interruption() { machine_.standard_output_device = platform::sim::disk_file; }
  platform::sim::SimulatedMachine machine_;
};

TEST_F(Interruption, TwoBreaksBeforeAPollGiveOneInterruption) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    interruption_poll();
    reached("first");
    press({ctrl_break});
    press({ctrl_break});
    reached("still in the statement");
    interruption_poll();
    reached("after the break");
  });
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.reached, (Strings{"first", "still in the statement"}));
  EXPECT_EQ(platform::sim::standard_output(), "*Unterbrochen*");
  EXPECT_EQ(keyboard_record().flushes, 1);    // the type-ahead buffer emptied
  EXPECT_EQ(keyboard_record().key_reads, 0);  // output redirected: no prompt
}

TEST_F(Interruption, TheFirstPollInstallsTheHookAndTheEndRemovesIt) {
  platform::FarPtr at_boot;
  platform::FarPtr after_first_poll;
  SimRun run = run_program(machine_, [&](const Reached&) {
    at_boot = platform::dos_get_vector(0x09);
    // Before the hook is in, Ctrl+Break is the system's and does nothing.
    EXPECT_TRUE(press({ctrl_break})[0].reached_system);
    interruption_poll();
    after_first_poll = platform::dos_get_vector(0x09);
    interruption_poll();
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_FALSE(after_first_poll == at_boot);
  EXPECT_TRUE(platform::dos_get_vector(0x09) == at_boot);
}

TEST_F(Interruption, PauseHoldsTheRunABreakOnlyEndsItAndASecondBreakInterrupts) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    press_when_waiting({ctrl_break});
    interruption_poll();
    EXPECT_FALSE(press({pause_key})[0].reached_system);
    reached("paused");
    interruption_poll();
    reached("pause ended");
    press({ctrl_break});
    interruption_poll();
    reached("after the second break");
  });
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.reached, (Strings{"paused", "pause ended"}));
  EXPECT_EQ(keyboard_record().waits, 1);
}

TEST_F(Interruption, PauseDuringAPauseChangesNothing) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    press_when_waiting({pause_key});
    press_when_waiting({letter_a});
    interruption_poll();
    press({pause_key});
    interruption_poll();
    reached("pause ended");
    interruption_poll();
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.reached, (Strings{"pause ended"}));
  EXPECT_EQ(keyboard_record().waits, 2);
}

struct KeyInPause {
  const char* name;
  platform::sim::Key key;
  bool ends_pause;
  bool passed_on;
};

class KeysDuringAPause : public Interruption, public ::testing::WithParamInterface<KeyInPause> {};

TEST_P(KeysDuringAPause, EndThePauseOrNotAndArePassedOnOrSwallowed) {
  const KeyInPause& c = GetParam();
  platform::KeyEventOutcome outcome;
  SimRun run = run_program(machine_, [&](const Reached&) {
    press_when_waiting({c.key});
    press_when_waiting({letter_a});
    interruption_poll();
    press({pause_key});
    interruption_poll();
    outcome = keyboard_record().outcomes.at(1);
    // A key that ended the pause, and every key swallowed, is not typed.
    uint16_t typed = 0;
    EXPECT_EQ(platform::type_ahead_take(&typed), false) << std::hex << typed;
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(keyboard_record().waits, c.ends_pause ? 1 : 2);
  EXPECT_EQ(outcome.reached_system, c.passed_on);
  EXPECT_EQ(outcome.acknowledged && outcome.end_of_interrupt, !c.passed_on);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeysDuringAPause,
    ::testing::Values(
        KeyInPause{"LeftShift", {0x2A}, false, true}, KeyInPause{"RightShift", {0x36}, false, true},
        KeyInPause{"Ctrl", {0x1D}, false, true}, KeyInPause{"CtrlRelease", {0x9D}, false, true},
        KeyInPause{"Alt", {0x38}, false, false}, KeyInPause{"CapsLock", {0x3A}, false, false},
        KeyInPause{"NumLock", {0x45}, false, false}, KeyInPause{"ScrollLock", {0x46}, false, false},
        KeyInPause{"Ins", {0x52}, false, false}, KeyInPause{"Letter", {0x1E, 0, 'a'}, true, false},
        KeyInPause{"LetterRelease", {0x9E}, true, false},
        KeyInPause{"Enter", {0x1C, 0, 0x0D}, true, false},
        KeyInPause{"Escape", {0x01, 0, 0x1B}, true, false},
        KeyInPause{"ExtendedPrefix", {0xE0}, true, false},
        KeyInPause{"CtrlC", {0x2E, ctrl, 0x03}, true, false}),
    [](const ::testing::TestParamInfo<KeyInPause>& param_info) { return param_info.param.name; });

TEST_F(Interruption, CtrlCAndCtrlAltBreakNeverInterrupt) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    interruption_poll();
    std::vector<platform::KeyEventOutcome> outcomes =
        press({{0x2E, ctrl, 0x03},
               {platform::scan::scroll_lock, ctrl | alt},
               {platform::scan::num_lock, ctrl | alt}});
    EXPECT_TRUE(outcomes[0].reached_system);  // Ctrl+C is an ordinary key
    EXPECT_FALSE(outcomes[1].reached_system);
    EXPECT_TRUE(outcomes[1].acknowledged && outcomes[1].end_of_interrupt);
    EXPECT_FALSE(outcomes[2].reached_system);
    interruption_poll();
    reached("went on");
    uint16_t typed = 0;
    EXPECT_TRUE(platform::type_ahead_take(&typed));
    EXPECT_EQ(typed, 0x2E03);
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.reached, (Strings{"went on"}));
}

TEST_F(Interruption, CtrlAltBreakIsPassedOnOnlyToAnInstalledNetworkUnderDos3) {
  struct Case {
    platform::DosVersion version;
    uint8_t network_answer;
    bool passed_on;
  };
  for (Case c : {Case{{3, 0}, 0xFF, true}, Case{{3, 0}, 0, false}, Case{{2, 10}, 0xFF, false}}) {
    machine_.version = c.version;
    machine_.network_answer = c.network_answer;
    bool passed_on = false;
    SimRun run = run_program(machine_, [&](const Reached&) {
      interruption_poll();
      passed_on = press({{platform::scan::scroll_lock, ctrl | alt}})[0].reached_system;
      interruption_poll();
    });
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(passed_on, c.passed_on) << int(c.version.major) << " " << int(c.network_answer);
  }
}

TEST_F(Interruption, APrefixIsPassedOnAndTheCodeBehindItJudgedLikeThePlainOne) {
  SimRun run = run_program(machine_, [](const Reached& reached) {
    interruption_poll();
    std::vector<platform::KeyEventOutcome> outcomes =
        press({{platform::scan::extended_prefix, ctrl}, ctrl_break});
    EXPECT_TRUE(outcomes[0].reached_system);
    EXPECT_FALSE(outcomes[1].reached_system);
    reached("pressed");
    interruption_poll();
    reached("after");
  });
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(run.reached, (Strings{"pressed"}));
}

TEST_F(Interruption, CtrlPrintScreenSwitchesThePrinterEchoAtThePoll) {
  machine_.standard_output_device = platform::sim::console_device;
  SimRun run = run_program(machine_, [](const Reached&) {
    interruption_poll();
    screen_clear();
    EXPECT_TRUE(press({ctrl_print_screen})[0].reached_system);
    write_text("not yet", Ending::line_end);
    interruption_poll();
    write_text("echoed", Ending::line_end);
    press({ctrl_print_screen});
    interruption_poll();
    write_text("no more", Ending::line_end);
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(platform::sim::printer_output(), "echoed\r\n");
}

struct RefusedEchoCase {
  const char* name;
  uint16_t output_device;
  bool by_key;  // Ctrl+PrtSc at a poll, or the echo switched on directly
  int exit_status;
};

class RefusedPrinterEcho : public ::testing::TestWithParam<RefusedEchoCase> {};

// A printer that is not ready refuses the echo's first write: error 57 on the
// screen, and the report itself is not echoed. Redirected output has no echo,
// so there the write goes through.
TEST_P(RefusedPrinterEcho, IsError57OnTheScreenAndTheReportIsNotEchoed) {
  const RefusedEchoCase& c = GetParam();
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = c.output_device;
  machine.printer_ready = false;
  SimRun run = run_program(machine, [&](const Reached& reached) {
    interruption_poll();
    if (c.output_device == platform::sim::console_device) screen_clear();
    if (c.by_key) {
      press({ctrl_print_screen});
      interruption_poll();
    } else {
      switch_printer_echo();
    }
    write_text("x", Ending::none);
    reached("after the write");
  });
  EXPECT_EQ(run.exit_status, c.exit_status);
  EXPECT_EQ(platform::sim::printer_output(), "");
  if (c.exit_status == 0) {
    EXPECT_EQ(run.reached, (Strings{"after the write"}));
    return;
  }
  EXPECT_TRUE(run.reached.empty());
  EXPECT_EQ(platform::sim::screen_row(1).substr(0, 17), "Ger\x84te-E/A-Fehler");
}

INSTANTIATE_TEST_SUITE_P(Echoes, RefusedPrinterEcho,
                         ::testing::Values(RefusedEchoCase{"ByTheKeyOnTheScreen",
                                                           platform::sim::console_device, true, 1},
                                           RefusedEchoCase{"SwitchedOnOnTheScreen",
                                                           platform::sim::console_device, false, 1},
                                           RefusedEchoCase{"SwitchedOnForRedirectedOutput",
                                                           platform::sim::disk_file, false, 0}),
                         [](const ::testing::TestParamInfo<RefusedEchoCase>& param_info) {
                           return param_info.param.name;
                         });

TEST_F(Interruption, OnTheScreenTheTextStandsAtTheCursorAndTheKeyPromptFollows) {
  machine_.standard_output_device = platform::sim::console_device;
  SimRun run = run_program(machine_, [](const Reached&) {
    press_when_waiting({letter_a});
    interruption_poll();
    screen_clear();
    write_text("abc", Ending::none);
    press({ctrl_break});
    interruption_poll();
  });
  EXPECT_EQ(run.exit_status, 130);
  EXPECT_EQ(platform::sim::screen_row(0).substr(0, 17), "abc*Unterbrochen*");
  EXPECT_EQ(platform::sim::screen_row(1).substr(0, 38),
            "Beliebige Taste zum Fortsetzen dr\x81"
            "cken");
  EXPECT_EQ(keyboard_record().key_reads, 1);
  EXPECT_EQ(keyboard_record().unscripted_key_reads, 0);
  EXPECT_EQ(platform::bios_read_cursor(0).row, 2);
  EXPECT_EQ(platform::bios_read_cursor(0).column, 0);
}

}  // namespace
}  // namespace runtime
