// Name preparation over arbitrary names: it ends the run or yields the full
// path of exactly what the name names, inside drive C: and upper-cased.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "runtime/name_preparation.h"
#include "runtime/start_up.h"

namespace {

constexpr const char* current_directory = "/tmp";

bool forbidden(unsigned char c) {
  return c < 0x20 ||
         std::string_view("*?\"+,:;<=>[]|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The path a name that may be taken names: from the root or the current
// directory (spelled as on disk), part by part in upper case, "." staying and
// ".." going up but never above C:.
std::string expected_path(std::string_view name) {
  std::vector<std::string> parts{"tmp"};
  char drive = 'C';
  if (name.size() >= 2 && name[1] == ':') {
    drive = (name[0] >= 'a' && name[0] <= 'z') ? static_cast<char>(name[0] - 32) : name[0];
    name.remove_prefix(2);
  }
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) parts.clear();
  std::string part;
  auto finish = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : name) {
    if (c == '\\' || c == '/') {
      finish();
    } else {
      part += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
  }
  finish();
  std::string path{drive, ':', '\\'};
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "\\" : "") + parts[i];
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = current_directory;
  platform::sim::boot(machine);
  std::string path;
  int status = platform::sim::run_to_end([&] {
    runtime::start_up();
    path = runtime::prepare_name(name);
  });
  if (status != -1) return 0;  // refused with its error

  // What was taken holds nothing that must be refused, and names what it says.
  std::string_view rest = name;
  bool has_drive = rest.size() >= 2 && rest[1] == ':';
  if (has_drive) {
    // Only C: has a current directory; another drive is taken only with a
    // path from its root, which DOS itself then judges.
    bool from_root = rest.size() > 2 && (rest[2] == '\\' || rest[2] == '/');
    if (rest[0] != 'c' && rest[0] != 'C' && !from_root) std::abort();
    rest.remove_prefix(2);
  }
  if (name.empty()) std::abort();
  for (char c : rest)
    if (forbidden(static_cast<unsigned char>(c))) std::abort();
  if (path != expected_path(name)) std::abort();
  if (path.find("\\..") != std::string::npos || path.find("\\.\\") != std::string::npos)
    std::abort();
  return 0;
}
