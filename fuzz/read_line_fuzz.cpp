// Read line over arbitrary bytes: the lines hold every byte of the file up
// to its end mark, but the 00h bytes and the line ends, in order.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/sim_machine.h"
#include "runtime/file_layer.h"
#include "runtime/start_up.h"

namespace {

std::string directory;

// The line rules, read straight off the bytes.
std::vector<std::string> reference_lines(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    bool ended = false;
    while (i < bytes.size() && !ended) {
      char c = bytes[i++];
      if (c == '\0') continue;
      if (c == '\r') {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        ended = true;
      } else if (c == '\n') {
        line += c;
        while (i < bytes.size() && bytes[i] == '\n') line += bytes[i++];
        if (i < bytes.size() && bytes[i] == '\r') line += bytes[i++];
      } else {
        line += c;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/veltmora-fuzz-XXXXXX";
  directory = ::mkdtemp(pattern);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Longer lines end the run with an error, which the rules allow.
  if (size > runtime::max_line_length) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(directory + "/input.txt", std::ios::binary) << bytes;

  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory;
  platform::sim::boot(machine);
  std::vector<std::string> lines;
  int status = platform::sim::run_to_end([&] {
    runtime::start_up();
    runtime::open_for_reading(1, "INPUT.TXT");
    runtime::Text line;
    while (runtime::end_test(1) == 0) {
      runtime::read_line(1, line);
      lines.emplace_back(line.bytes());
    }
    runtime::close_all();
  });
  if (status != -1 || lines != reference_lines(bytes)) std::abort();
  return 0;
}
