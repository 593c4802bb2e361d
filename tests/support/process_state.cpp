#include "tests/support/process_state.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/poll_until.h"

namespace test_support {

namespace {

// The number after `key` in a /proc file of "key value" lines.
long long value_in(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  for (std::string word; in >> word;) {
    if (word != key) continue;
    long long value = -1;
    in >> value;
    return value;
  }
  return -1;
}

}  // namespace

bool is_running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return false;
  char state = line[close + 2];
  return state != 'Z' && state != 'X';
}

long long bytes_read_by(pid_t pid) {
  return value_in("/proc/" + std::to_string(pid) + "/io", "rchar:");
}

long long bytes_read_by_thread(pid_t pid, std::string_view name) {
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::string thread_name;
    if (std::getline(comm, thread_name) && thread_name == name)
      return value_in((task.path() / "io").string(), "rchar:");
  }
  return -1;
}

std::vector<std::string> thread_names(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + id + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name)) continue;
    if (task.path().filename() == id)
      names.insert(names.begin(), name);
    else
      names.push_back(name);
  }
  return names;
}

long long sleeps_of(pid_t pid) {
  const std::string id = std::to_string(pid);
  return value_in("/proc/" + id + "/task/" + id + "/status", "voluntary_ctxt_switches:");
}

bool wait_for_sleeps(pid_t pid, long long since, long long more, std::chrono::seconds ceiling) {
  bool ended = false;
  const bool slept = poll_until(
      [&] {
        const long long now = sleeps_of(pid);
        ended = now < 0 || !is_running(pid);
        return ended || now >= since + more;
      },
      ceiling);
  return slept && !ended;
}

}  // namespace test_support
