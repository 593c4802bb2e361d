#include "platform/host/bundled_interpreter.h"

#include <unistd.h>

#include <algorithm>
#include <array>

namespace platform::host {

namespace {
constexpr const char* interpreter_name = "veltmora-cmd";
}

std::optional<std::string> bundled_interpreter_path() {
  std::array<char, 4096> own{};
  ssize_t length = readlink("/proc/self/exe", own.data(), own.size());
  if (length <= 0 || static_cast<size_t>(length) >= own.size()) return std::nullopt;
  std::string path(own.data(), static_cast<size_t>(length));
  // A backslash in a directory's name cannot be said in a DOS path.
  if (path.find('\\') != std::string::npos) return std::nullopt;
  path.erase(path.find_last_of('/') + 1);
  path += interpreter_name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return "C:" + path;
}

}  // namespace platform::host
