/*
 * Checks joining, lower-casing and finding of texts, and the room they take in the string store.
 * Code that should end in a numbered error runs through run_redirected, which gives back the exit
 * status, while report_message then picks the message out of the simulated standard output, so it
 * has to be asked before the next run. Plain results are compared directly, outside a simulated
 * run. The search that folds as it compares is held against find_text on a real lower-case copy,
 * first on chosen texts and then on random ones.
 */
#include "runtime/text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "runtime/console.h"
#include "runtime/string_store.h"
#include "tests/support/sim_run.h"
#include "tests/support/string_store_capacity.h"

namespace runtime {
namespace {

// Runs code on a machine whose standard output is a file and returns the
// exit status; the report, if any, is in the simulated standard output.
int run_redirected(const std::function<void()>& code) {
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  return test_support::run_program(machine, [&](const test_support::Reached&) { code(); })
      .exit_status;
}

// Leaves out the CR LF that opens a report and cuts before the line number: with " in Zeile" found
// at 30, the message is the 28 bytes from 2. Call it only after a run that printed something, for
// substr throws on an output shorter than two bytes.
std::string report_message() {
  const std::string& out = platform::sim::standard_output();
  size_t end = out.find(" in Zeile");
  return out.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

TEST(Text, JoinsUpToTheLongestTextAndRefusesOneByteMore) {
  // One byte short of the limit, 32,766, so that "b" fills the text to exactly 32,767 and "c" is
  // the first byte too many.
  std::string half(max_text_length - 1, 'a');
  int status = run_redirected([&] {
    Text joined = join_texts(Text(half), "b");
    EXPECT_EQ(joined.size(), max_text_length);
    join_texts(std::move(joined), "c");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report_message(), "Unzul\x84ssiger Funktionsaufruf");

  status = run_redirected([&] {
    Text joined;
    joined.assign_joined({"ren ", "\"", half, "\""});
    EXPECT_EQ(joined.size(), max_text_length + 2);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report_message(), "Unzul\x84ssiger Funktionsaufruf");
}

// The second text would bring the store to 120 bytes of 100. The first has a name so that its 60
// bytes still count by then.
TEST(Text, FullStringStoreRaisesError14) {
  int status = run_redirected([] {
    test_support::StringStoreCapacity small(100);
    Text kept(std::string(60, 'a'));
    Text more(std::string(60, 'b'));
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report_message(), "Platz f\x81r Zeichenkette nicht ausreichend");
}

TEST(Text, TemporariesGiveTheirRoomBack) {
  // Compared as a difference, so the test does not depend on what the store holds already.
  size_t before = string_store_used();
  {
    Text variable("name");
    Text line = join_texts(join_texts(join_texts("ren ", "\""), variable.bytes()), "\"");
    EXPECT_EQ(line.bytes(), "ren \"name\"");
    // The variable's 4 bytes of room go back and it takes over the 10 of the line, which is left
    // empty.
    variable = std::move(line);
    // A variable joined into again keeps only its new bytes' room; the
    // moved-from one is reused on purpose.
    line.assign_joined({"exe ", "\"", "n", "\""});  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(line.bytes(), "exe \"n\"");
    line.assign_joined({"x"});
    // 10 bytes in variable and 1 in line; the 7 bytes of the text before "x" no longer count.
    EXPECT_EQ(string_store_used(), before + 11);
  }
  EXPECT_EQ(string_store_used(), before);
}

TEST(Text, OneCharacterTextTakesOnlyByteCodes) {
  EXPECT_EQ(make_one_character_text(34).bytes(), "\"");
  // Built by count, because a literal would be read as ending at its zero byte.
  EXPECT_EQ(make_one_character_text(0).bytes(), std::string(1, '\0'));
  EXPECT_EQ(run_redirected([] { make_one_character_text(256); }), 1);
  EXPECT_EQ(report_message(), "Unzul\x84ssiger Funktionsaufruf");
}

TEST(Text, LowerCaseCopyAndFindTouchOnlyAsciiLetters) {
  Text lowered;
  // The bytes @ [ ` { lie directly beside the two letter ranges, so a range check that is off by
  // one shows here; 0x8E stands for the bytes above ASCII.
  lowered.assign_lower_case_copy(
      "ZU Viele D\x8E"
      "teien @[`{");
  EXPECT_EQ(lowered.bytes(),
            "zu viele d\x8E"
            "teien @[`{");
  // Three bytes come before the match, and positions count from 1.
  EXPECT_EQ(find_text("xx zu viele dateien", "zu viele dateien"), 4);
  EXPECT_EQ(find_text("zu  viele dateien", "zu viele dateien"), 0);
  EXPECT_EQ(find_text("", "a"), 0);
}

TEST(Text, FindInTheLowerCaseCopyAgreesWithFindOnTheCopy) {
  const std::string pattern = "zu viele dateien";
  // Near misses: a text one byte short, a doubled space, a wrong last letter. 0xDA is Z (0x5A)
  // with the top bit set, which a fold that masks bits too freely would take for a letter.
  std::vector<std::string> texts = {"", "z", "Z", "zu viele dateie", "ZU VIELE DATEIEN",
                                    "Zu  viele Dateien", "zu viele dateiem", "zZzu viele dateien",
                                    // Bytes one bit from a letter of the pattern.
                                    "\xDAu viele dateien", "zu viele d\xC1teien",
                                    "\x1Au viele dateien", ":u viele dateien",
                                    "zu viele dateien\xDA"};
  // The pattern, in both cases, at every place around the eight- and
  // sixteen-byte blocks.
  for (size_t at = 0; at < 40; ++at) {
    // Up to two bytes follow the match, so it does not always touch the end of the text.
    texts.push_back(std::string(at, 'y') + "zu viele DATEIEN" + std::string(at % 3, 'x'));
    // Each leading Z is itself a candidate for the first letter, so the search must give up on it
    // and go on from the very next byte.
    texts.push_back(std::string(at, 'Z') + "Zu Viele Dateien");
    texts.push_back(std::string(at, 'z') + "zu viele dateie");
  }
  for (const std::string& text : texts) {
    for (std::string_view p : {std::string_view(pattern), std::string_view("ZU"),
                               std::string_view(" viele"), std::string_view("n")}) {
      Text lowered;
      lowered.assign_lower_case_copy(text);
      EXPECT_EQ(find_in_lower_case_copy(text, p), find_text(lowered.bytes(), p))
          << text << " / " << p;
    }
  }
}

// Texts of the pattern's own letters in both cases, so that most places are
// candidates that fail late, against the plain search of the copy.
TEST(Text, FindInTheLowerCaseCopyAgreesOnTextsFullOfNearMatches) {
  // The fixed seed repeats the same texts on each run with the same library, so a failure can be
  // looked at again.
  std::mt19937 random(23);
  const std::string letters = "zZuU vVdDiIeElLnNtTaA";
  std::uniform_int_distribution<size_t> length(0, 70);
  std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
  for (int n = 0; n < 20000; ++n) {
    std::string text(length(random), ' ');
    for (char& c : text) c = letters[letter(random)];
    // Random letters hardly ever form the whole pattern, so a quarter of the rounds plant it if
    // the text is long enough. A text of 16 bytes gets it at 5 and grows to 21.
    if (n % 4 == 0 && text.size() >= 16) text.replace(text.size() / 3, 16, "Zu viele Dateien");
    for (std::string_view p : {std::string_view("zu viele dateien"), std::string_view("zu")}) {
      Text lowered;
      lowered.assign_lower_case_copy(text);
      // Stops at the first difference rather than reporting thousands of them.
      ASSERT_EQ(find_in_lower_case_copy(text, p), find_text(lowered.bytes(), p))
          << text << " / " << p;
    }
  }
}

TEST(Text, FindInTheLowerCaseCopyNeedsRoomForTheCopy) {
  int status = run_redirected([] {
    test_support::StringStoreCapacity small(100);
    Text kept(std::string(60, 'a'));
    // 60 and 41 bytes make 101, one over the capacity. The error must come although no copy is
    // made and nothing would be found.
    find_in_lower_case_copy(std::string(41, 'b'), "zu");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(report_message(), "Platz f\x81r Zeichenkette nicht ausreichend");
  // One byte less fits: no report.
  run_redirected([] {
    test_support::StringStoreCapacity small(100);
    Text kept(std::string(60, 'a'));
    find_in_lower_case_copy(std::string(40, 'b'), "zu");
  });
  EXPECT_EQ(platform::sim::standard_output(), "");
}

}  // namespace
}  // namespace runtime
