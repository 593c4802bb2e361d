#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace veltmora::cmd {

struct ProgramNotFound {
  std::string message;  // printable
};

// Finds the program a command list's line names, once for each spelling:
// a bare name on PATH, a Linux path (with a '/') or a DOS path (with a '\'
// or a drive) as `dir /s` writes it. Relative paths start in the list's
// directory. PATH's relative entries (empty, ".", "bin") are passed over,
// so that a file lying in the list's directory never stands in for a
// program of the system.
class ProgramLookup {
 public:
  ProgramLookup(std::string list_directory, std::string_view path_variable);

  // The absolute path of an executable regular file.
  const std::variant<std::string, ProgramNotFound>& find(std::string_view word);

 private:
  std::variant<std::string, ProgramNotFound> look_up(std::string_view word) const;

  std::string list_directory_;
  std::string path_variable_;
  std::map<std::string, std::variant<std::string, ProgramNotFound>, std::less<>> found_;
};

}  // namespace veltmora::cmd
