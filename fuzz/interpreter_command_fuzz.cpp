// The bundled interpreter's command line: whatever the text, a command that
// is not a plain dir is refused, and carrying it out writes nothing but its
// redirection target.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "interpreter/dir/command_line.h"
#include "interpreter/dir/dir_command.h"
#include "interpreter/dir/redirection.h"

namespace fs = std::filesystem;
using namespace veltmora::cmd;

namespace {

std::string sandbox;

// Every file of the sandbox with its size and contents.
std::map<std::string, std::string> snapshot() {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(sandbox)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().string()] =
        entry.is_directory() ? "<dir>" : std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

bool folded_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// A second reading of the text: an unquoted |, & or <, or a first word that
// is not dir, must have been refused.
bool must_be_refused(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '|' || c == '&' || c == '<')) return true;
  }
  // The command word is the first word that is not a redirection target.
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  auto read_word = [&] {
    std::string word;
    bool in_quotes = false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == '"') {
        in_quotes = !in_quotes;
        continue;
      }
      if (!in_quotes && (c == ' ' || c == '\t' || c == '/' || c == '>')) break;
      word += c;
    }
    return word;
  };
  std::string word;
  for (skip_blanks(); i < text.size(); skip_blanks()) {
    if (text[i] != '>') {
      word = read_word();
      break;
    }
    while (i < text.size() && text[i] == '>') ++i;
    skip_blanks();
    read_word();
  }
  return !folded_equal(word, "dir");
}

// Patterns and targets that stay inside the sandbox, so the run can be done.
bool stays_inside(std::string_view name) {
  return name.find("..") == std::string_view::npos && name.find(':') == std::string_view::npos &&
         (name.empty() || (name[0] != '\\' && name[0] != '/'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/veltmora-fuzz-XXXXXX";
  sandbox = ::mkdtemp(pattern);
  fs::create_directory(sandbox + "/sub");
  for (const char* name : {"a.txt", "B.TXT", "c", ".hidden", "sub/d.txt", "sub/e f.doc"})
    std::ofstream(sandbox + "/" + name) << name;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParsedCommand command = parse_command_line(text);
  if (must_be_refused(text) && !command.refused()) std::abort();

  for (const std::string& p : command.patterns)
    if (!stays_inside(p)) return 0;
  if (command.redirection && !stays_inside(command.redirection->target)) return 0;

  auto before = snapshot();
  std::string target;
  if (command.redirection) {
    const auto placed = place_redirection(*command.redirection, sandbox);
    if (const auto* place = std::get_if<TargetPlace>(&placed)) {
      const auto opened =
          open_redirection(*command.redirection, *place, find_target_spelling(*place));
      if (const int* fd = std::get_if<int>(&opened)) {
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", *fd);
        target = fs::read_symlink(path).string();
        ::close(*fd);
      }
    }
  }
  if (!command.refused()) run_dir(find_dir_roots(command.patterns, sandbox), command.options);

  auto after = snapshot();
  after.erase(target);
  before.erase(target);
  if (before != after) std::abort();
  if (!target.empty()) fs::remove(target);
  return 0;
}
