#pragma once

#include <string>
#include <vector>

// A terminal of fixed size for tests: a detached tmux session on a server of
// its own, running a shell in which the test types.
namespace test_support {

class TmuxPane {
 public:
  TmuxPane(int columns, int rows, const std::string& directory);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // Types the text and presses Enter.
  void run(const std::string& command_line);
  // Sends keys as tmux names them ("a", "C-c", "Enter").
  void send_keys(const std::string& keys);
  // Gives the terminal another size, as a user drags its window.
  void resize(int columns, int rows);
  // Waits until a file exists (a command's marker that it has ended).
  bool wait_for_file(const std::string& path, int timeout_ms = 60000);
  // Waits until the shell's prompt stands at the cursor: the last command
  // has ended and the shell has drawn its prompt, which comes after the
  // command's own last step.
  bool wait_for_prompt(int timeout_ms = 60000);
  // Waits until the pane shows the text somewhere.
  bool wait_for_text(const std::string& text, int timeout_ms = 60000);
  // Waits until a value tmux keeps of the pane is the one expected: tmux
  // reads what a program wrote in its own time, also after the program has
  // stopped writing.
  bool wait_for_value(const std::string& name, const std::string& expected, int timeout_ms = 20000);

  std::vector<std::string> rows();
  int cursor_row();
  int cursor_column();
  // A value tmux keeps of the pane, named as in its formats ("cursor_flag").
  std::string pane_value(const std::string& name);

 private:
  std::string tmux(const std::string& arguments);
  std::string socket_;
};

// How many of the rows hold `text`.
int rows_holding(const std::vector<std::string>& rows, const std::string& text);

// True when the tmux binary can be run here.
bool tmux_available();

}  // namespace test_support
