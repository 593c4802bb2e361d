#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltmora::cmd {

// One output stream of a program that runs beside others, held until the
// program ends so that it comes out whole: in memory up to a limit, beyond
// it in a temporary file (in TMPDIR, or /tmp) that has no name.
class HeldOutput {
 public:
  static constexpr std::size_t memory_limit = std::size_t{2} << 20;

  HeldOutput() = default;
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Takes bytes the program wrote. False when they went past the memory
  // limit and no temporary file took them: they are lost.
  bool hold(std::string_view bytes);
  // Writes all that was held to `fd` and lets it go.
  void write_to(int fd);
  bool lost() const { return lost_; }

 private:
  bool spill();

  std::string memory_;
  int file_ = -1;
  bool lost_ = false;
};

}  // namespace veltmora::cmd
