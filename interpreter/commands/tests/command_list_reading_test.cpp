// How the lines of a command list are split into words, and which lists
// are lists of programs at all.
#include <gtest/gtest.h>

#include "interpreter/commands/command_list.h"

namespace veltmora::cmd {
namespace {

std::vector<std::vector<std::string>> words_of(const CommandList& list) {
  std::vector<std::vector<std::string>> lines;
  for (const ProgramLine& line : list.lines) {
    auto& words = lines.emplace_back();
    // A line owns no words; it names a slice of the list's words by first index and count.
    for (std::size_t at = 0; at < line.count; ++at) words.emplace_back(list.word(line.first + at));
  }
  return lines;
}

struct SplitCase {
  std::string bytes;
  std::vector<std::vector<std::string>> words;
};

TEST(CommandListReading, SplitsAsTheInterpreterDoesAndExpandsNothing) {
  // Quotes may open and close inside a word, so `a" b"c` is the one word "a bc", while `""` alone
  // stays as an empty word. Lines such as rem, :: and @echo off yield nothing, the byte 0x1A ends
  // the list, and bytes that are not UTF-8 pass unchanged.
  const std::vector<SplitCase> cases = {
      {"gzip \"a b.jpg\"\r\n", {{"gzip", "a b.jpg"}}},
      {"cp  \"X\"\t\"X.bak\"  \n", {{"cp", "X", "X.bak"}}},
      {"echo \"\" x \"\"", {{"echo", "", "x", ""}}},
      {"echo a\" b\"c", {{"echo", "a bc"}}},
      {"echo $HOME %PATH% `id` * ? ~ ; 'q'",
       {{"echo", "$HOME", "%PATH%", "`id`", "*", "?", "~", ";", "'q'"}}},
      {"echo \"<|>&\"", {{"echo", "<|>&"}}},
      {"@echo off\r\nrem x > y\r\n:: a | b\r\n\r\n@ touch a\r\n", {{"touch", "a"}}},
      {"touch a\r\n\x1Atouch b\r\n", {{"touch", "a"}}},
      {"echo \x84\x94 \xC3\xA4", {{"echo", "\x84\x94", "\xC3\xA4"}}},
  };
  for (const SplitCase& test : cases) {
    const CommandList list = read_command_list(test.bytes);
    EXPECT_TRUE(list.problems.empty()) << test.bytes;
    EXPECT_EQ(words_of(list), test.words) << test.bytes;
  }
}

TEST(CommandListReading, ALineWithAProblemLeavesNoWordsBehind) {
  constexpr char bytes[] = "echo a >b\necho \"open\necho ok\necho a\0b\nexe \"x\"\n";
  // The explicit length carries the text past its embedded NUL; a view made from the pointer alone
  // would end there.
  const CommandList list = read_command_list(std::string_view(bytes, sizeof bytes - 1));
  ASSERT_EQ(list.problems.size(), 4U);
  EXPECT_EQ(list.problems[0].line, 1U);
  EXPECT_EQ(list.problems[1].message, "Anführungszeichen nicht geschlossen");
  EXPECT_EQ(list.problems[2].message, "Ungültiges Zeichen (NUL)");
  EXPECT_EQ(list.problems[3].line, 5U);
  EXPECT_EQ(words_of(list), (std::vector<std::vector<std::string>>{{"echo", "ok"}}));
  // This matches the two words of "echo ok"; entries left by the four refused lines would raise
  // it.
  EXPECT_EQ(list.starts.size(), 2U);
}

TEST(CommandListReading, TheFirstLineThatDoesSomethingTellsTheKind) {
  // The first two lines decide nothing, gzip does, and the later ren no longer matters.
  EXPECT_TRUE(is_command_list("@echo off\r\nrem x\r\ngzip \"a\"\r\nren a b\r\n"));
  EXPECT_TRUE(is_command_list("exe \"a\"\r\n"));
  EXPECT_FALSE(is_command_list("ren \"a\" \"b\"\r\ngzip \"a\"\r\n"));
  EXPECT_FALSE(is_command_list("@REN a b\r\n"));
  // With nothing but remarks and blank lines there is no deciding line, and the answer is false.
  EXPECT_FALSE(is_command_list("rem veltmora-cmd Rückgängig-Liste\r\nrem Datei 1:2\r\n"));
  EXPECT_FALSE(is_command_list("rem nothing\r\n\r\n"));
  EXPECT_FALSE(is_command_list(""));
}

}  // namespace
}  // namespace veltmora::cmd
