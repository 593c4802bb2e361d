#include "interpreter/dir/command_line.h"

#include <algorithm>

#include "common/names/ascii_case.h"
#include "interpreter/shell/printable.h"

namespace veltmora::cmd {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  void skip(std::size_t count = 1) { pos_ += count; }
  void skip_blanks() {
    while (!at_end() && is_blank(peek())) ++pos_;
  }

  // Reads up to a blank or one of `stops` outside double quotes; the quotes
  // themselves are dropped. An unclosed quote runs to the end of the text,
  // and the whole command is refused for it.
  std::string read_word(std::string_view stops) {
    std::string word;
    bool quoted = false;
    while (!at_end()) {
      const char c = peek();
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (is_blank(c) || stops.find(c) != std::string_view::npos)) {
        break;
      } else {
        word += c;
      }
      ++pos_;
    }
    return word;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Characters that end an unquoted word. '/' begins a switch, as in DOS.
constexpr std::string_view word_stops = "/<>|&";
constexpr std::string_view switch_stops = "/<>|&\"";

void refuse(ParsedCommand& parsed, Refusal refusal, std::string message) {
  if (parsed.refused()) return;  // the first reason in the text is the one reported
  parsed.refusal = refusal;
  parsed.message = std::move(message);
}

}  // namespace

ParsedCommand parse_command_line(std::string_view text) {
  // A command line ends at its first NUL, as a DOS command tail does; no
  // name or path can hold one.
  text = text.substr(0, text.find('\0'));
  ParsedCommand parsed;
  Reader reader(text);
  bool have_command = false;
  for (reader.skip_blanks(); !reader.at_end(); reader.skip_blanks()) {
    const char c = reader.peek();
    if (c == '|') {
      const bool twice = reader.peek(1) == '|';
      reader.skip(twice ? 2 : 1);
      if (twice)
        refuse(parsed, Refusal::chaining, "Befehlsverkettung wird nicht ausgeführt - ||");
      else
        refuse(parsed, Refusal::pipe, "Pipes werden nicht ausgeführt - |");
    } else if (c == '&') {
      const bool twice = reader.peek(1) == '&';
      reader.skip(twice ? 2 : 1);
      refuse(parsed, Refusal::chaining,
             std::string("Befehlsverkettung wird nicht ausgeführt - ") + (twice ? "&&" : "&"));
    } else if (c == '<') {
      reader.skip();
      refuse(parsed, Refusal::input_redirection, "Eingabeumleitung wird nicht ausgeführt - <");
    } else if (c == '>') {
      const bool append = reader.peek(1) == '>';
      reader.skip(append ? 2 : 1);
      reader.skip_blanks();
      std::string target = reader.read_word(word_stops);
      if (target.empty())
        refuse(parsed, Refusal::missing_target, "Syntaxfehler - Umleitung ohne Dateiname");
      else
        parsed.redirection = Redirection{std::move(target), append};
    } else if (c == '/' && have_command) {
      reader.skip();
      const std::string switch_text = reader.read_word(switch_stops);
      if (auto problem = apply_switch(switch_text, parsed.options))
        refuse(parsed, Refusal::bad_switch, std::move(*problem));
    } else if (!have_command) {
      // The command name ends where a switch or an operator begins.
      std::string name;
      if (c == '/') {
        reader.skip();
        name = '/';
        name += reader.read_word(switch_stops);
      } else {
        name = reader.read_word(word_stops);
      }
      have_command = true;
      if (!names::equal_folded(name, "dir"))
        refuse(parsed, Refusal::not_dir,
               "Befehl nicht erlaubt - " + printable(name) + " (nur dir wird ausgeführt)");
    } else {
      std::string pattern = reader.read_word(word_stops);
      if (!pattern.empty()) parsed.patterns.push_back(std::move(pattern));
    }
  }
  if (!have_command) refuse(parsed, Refusal::empty_command, "Kein Befehl angegeben");
  // An open quote would swallow what follows it, a redirection appended to
  // the command included, so the command would write somewhere else.
  if (std::count(text.begin(), text.end(), '"') % 2 != 0)
    refuse(parsed, Refusal::unclosed_quote, "Syntaxfehler - Anführungszeichen nicht geschlossen");
  return parsed;
}

}  // namespace veltmora::cmd
