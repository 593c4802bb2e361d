/*
 * Puts a question on the terminal and repeats it until a line can be understood as yes or no. Two
 * guards span the whole wait: one lets a signal interrupt the blocking read, the other puts the
 * terminal into line mode. Bytes are gathered up to the line feed and then judged as a whole. The
 * handler and the loop share a single flag.
 */
#include "interpreter/edit/yes_no_question.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <optional>
#include <string>

#include "common/names/ascii_case.h"
#include "common/names/locale_charset.h"
#include "interpreter/shell/output.h"

namespace veltmora::cmd {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void note_interrupt(int) { interrupted = 1; }

constexpr int question_signals[] = {SIGINT, SIGTERM, SIGHUP};

// While the question waits, a signal cuts the read short instead of being
// noted for later; the handlers before it come back afterwards.
class SignalsEndTheQuestion {
 public:
  SignalsEndTheQuestion() {
    // Cleared before the handlers go in, so a signal from an earlier question cannot end this one.
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = note_interrupt;
    sigemptyset(&action.sa_mask);
    // Without SA_RESTART a blocked read returns EINTR, which is how the loop below gets to see the
    // flag.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < std::size(question_signals); ++i)
      ::sigaction(question_signals[i], &action, &before_[i]);
  }
  ~SignalsEndTheQuestion() {
    for (std::size_t i = 0; i < std::size(question_signals); ++i)
      ::sigaction(question_signals[i], &before_[i], nullptr);
  }
  SignalsEndTheQuestion(const SignalsEndTheQuestion&) = delete;
  SignalsEndTheQuestion& operator=(const SignalsEndTheQuestion&) = delete;

 private:
  struct sigaction before_[std::size(question_signals)]{};
};

// A line as the terminal's own line editing gives it, with echo and the
// interrupt key, whatever mode an editor left behind.
class LineMode {
 public:
  explicit LineMode(int tty) : tty_(tty) {
    if (::tcgetattr(tty, &before_) != 0) return;
    termios line = before_;
    line.c_lflag |= ICANON | ECHO | ISIG;
    // Stays false when reading or setting the mode failed, so the destructor never writes back
    // settings that were not changed.
    saved_ = ::tcsetattr(tty, TCSANOW, &line) == 0;
  }
  ~LineMode() {
    if (saved_) ::tcsetattr(tty_, TCSANOW, &before_);
  }
  LineMode(const LineMode&) = delete;
  LineMode& operator=(const LineMode&) = delete;

 private:
  int tty_;
  termios before_{};
  bool saved_ = false;
};

std::optional<Answer> meaning(std::string line) {
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::nullopt;
  // For " Ja\r" first is 1 and the last kept index 2, which leaves "Ja", folded to "ja" below.
  line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
  for (char& c : line) c = names::fold_lower(c);
  if (line == "j" || line == "ja") return Answer::yes;
  if (line == "n" || line == "nein") return Answer::no;
  return std::nullopt;
}

}  // namespace

Answer ask_yes_no(int tty, std::string_view question) {
  const SignalsEndTheQuestion signals;
  const LineMode mode(tty);
  const std::string asked = names::in_locale_charset(question) + " ";
  for (;;) {
    if (interrupted != 0) return Answer::interrupted;
    write_all(tty, asked);
    std::string line;
    for (;;) {
      char c = 0;
      // One byte at a time, so nothing after the line feed is taken from later readers.
      const ssize_t got = ::read(tty, &c, 1);
      if (got < 0 && errno == EINTR) {
        if (interrupted != 0) {
          write_all(tty, "\n");
          return Answer::interrupted;
        }
        continue;
      }
      // End of input and read errors other than EINTR both count as no, and a line begun but not
      // ended is dropped.
      if (got <= 0) {
        write_all(tty, "\n");
        return Answer::no;
      }
      if (c == '\n') break;
      line += c;
    }
    if (const auto answer = meaning(line)) return *answer;
  }
}

}  // namespace veltmora::cmd
