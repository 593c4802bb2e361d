#pragma once

#include <string>
#include <vector>

// The real Windows program as a child process, and a temporary tree of real
// files for it, for the tests that run under Wine.
namespace windows_test {

// A new empty directory under the system's temporary directory, removed
// with everything in it at the end.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::wstring& path() const { return path_; }
  std::wstring file(const std::wstring& name) const { return path_ + L"\\" + name; }
  void write(const std::wstring& name, const std::string& bytes) const;
  std::string read(const std::wstring& name) const;
  bool exists(const std::wstring& name) const;

 private:
  std::wstring path_;
};

struct ChildResult {
  unsigned long exit_code = 0;
  std::string standard_output;  // the bytes written to handle 1
};

// Runs the command line in the directory with standard output into a file
// and standard input from NUL, and waits for it to end.
ChildResult run_child(const std::wstring& command_line, const std::wstring& directory);

// A child started with standard output into a file and standard input from
// a pipe that stays open, so that a read of it waits, until finish() closes
// the pipe and waits for the child's end.
class StartedChild {
 public:
  StartedChild(const std::wstring& command_line, const std::wstring& directory);
  ~StartedChild();
  StartedChild(const StartedChild&) = delete;
  StartedChild& operator=(const StartedChild&) = delete;

  ChildResult finish();

 private:
  TempTree output_place_;
  void* input_ = nullptr;  // the pipe's writing end
  void* process_ = nullptr;
};

// The program under test, beside this test's own executable.
std::wstring veltmora_exe();
// Wine's command interpreter, as the system's COMSPEC names it.
std::wstring system_comspec();

}  // namespace windows_test
