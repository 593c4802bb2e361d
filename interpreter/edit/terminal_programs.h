#pragma once

#include <string>

// The user's own programs on the terminal: the editor and the pager. Both
// are the job here, so a variable that names one may give it arguments, as
// a shell reads them.
namespace veltmora::cmd {

struct EditorEnd {
  bool started = false;
  int status = 0;       // the editor's exit status, 128 + signal when one ended it
  std::string command;  // what was tried last, for the message
};

// Opens $VISUAL, else $EDITOR, else `editor`, else `vi` on the file, with
// the terminal `tty` as its input and output, and waits for it to end.
EditorEnd run_editor(const std::string& path, int tty);

// Shows the text on the terminal `tty`: through $PAGER, else `less`, when it
// has more lines than the terminal has rows, else written as it stands.
void show_paged(int tty, const std::string& text);

}  // namespace veltmora::cmd
