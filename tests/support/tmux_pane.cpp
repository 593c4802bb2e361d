#include "tests/support/tmux_pane.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/poll_until.h"

namespace test_support {

namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

std::string capture(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

int next_pane_number = 0;

}  // namespace

bool tmux_available() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TmuxPane::TmuxPane(int columns, int rows, const std::string& directory)
    : socket_("veltmora-test-" + std::to_string(::getpid()) + "-" +
              std::to_string(next_pane_number++)) {
  tmux("-f /dev/null new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -c " + quoted(directory) +
       " 'env -i PATH=/usr/bin:/bin TERM=xterm-256color LANG=C.UTF-8 HOME=/tmp PS1=\"$ \" "
       "bash --norc --noprofile'");
  wait_for_text("$");
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& arguments) {
  return capture("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxPane::run(const std::string& command_line) {
  tmux("send-keys -t 0 -l " + quoted(command_line));
  tmux("send-keys -t 0 Enter");
}

void TmuxPane::send_keys(const std::string& keys) { tmux("send-keys -t 0 " + keys); }

void TmuxPane::resize(int columns, int rows) {
  tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxPane::wait_for_file(const std::string& path, int timeout_ms) {
  return poll_until([&] { return ::access(path.c_str(), F_OK) == 0; },
                    std::chrono::milliseconds(timeout_ms));
}

bool TmuxPane::wait_for_text(const std::string& text, int timeout_ms) {
  return poll_until(
      [&] {
        const std::vector<std::string> lines = rows();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& row) {
          return row.find(text) != std::string::npos;
        });
      },
      std::chrono::milliseconds(timeout_ms));
}

bool TmuxPane::wait_for_value(const std::string& name, const std::string& expected,
                              int timeout_ms) {
  return poll_until([&] { return pane_value(name) == expected; },
                    std::chrono::milliseconds(timeout_ms));
}

bool TmuxPane::wait_for_prompt(int timeout_ms) {
  return poll_until(
      [&] {
        const std::vector<std::string> lines = rows();
        const int row = cursor_row();
        return row >= 0 && row < static_cast<int>(lines.size()) && lines[row] == "$" &&
               cursor_column() == 2;
      },
      std::chrono::milliseconds(timeout_ms));
}

std::vector<std::string> TmuxPane::rows() {
  std::vector<std::string> lines;
  std::istringstream in(tmux("capture-pane -p -t 0"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int TmuxPane::cursor_row() { return std::atoi(tmux("display -p -t 0 '#{cursor_y}'").c_str()); }

std::string TmuxPane::pane_value(const std::string& name) {
  std::string value = tmux("display -p -t 0 '#{" + name + "}'");
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

int TmuxPane::cursor_column() { return std::atoi(tmux("display -p -t 0 '#{cursor_x}'").c_str()); }

int rows_holding(const std::vector<std::string>& rows, const std::string& text) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [&](const std::string& row) {
    return row.find(text) != std::string::npos;
  }));
}

}  // namespace test_support
