// The same transformation as the program's generation stage, written as
// plainly as C++ allows: the listing read in large blocks, the three lists
// written through large buffers. With the argument "512" every read and
// write is a system call of at most 512 bytes instead.
//
//   veltmora-lists-minimal [512]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The size of the read buffer and of the writes, 1 MiB by default. It is settled at the start of
// main, before the buffer is made and the first bytes are put.
size_t block = 1 << 20;

// Gathers bytes until a whole block can be written. There is no destructor to write the rest, so
// drain(true) has to end its use.
struct Output {
  int fd;
  std::string pending;

  void put(std::string_view bytes) {
    pending.append(bytes);
    if (pending.size() >= block) drain(false);
  }
  // Writes whole blocks, and with all set the shorter rest too. At a block of 512 and 1300 bytes
  // pending, two writes take 1024 and 276 stay; with all set a third write takes those.
  void drain(bool all) {
    size_t done = 0;
    while (pending.size() - done >= block || (all && done < pending.size())) {
      size_t n = std::min(block, pending.size() - done);
      // A short write counts as a failure like an error does, and ends the program with status 2.
      if (::write(fd, pending.data() + done, n) != static_cast<ssize_t>(n)) _exit(2);
      done += n;
    }
    pending.erase(0, done);
  }
};

bool has_too_many_files(std::string_view line) {
  static const char pattern[] = "zu viele dateien";
  constexpr size_t length = sizeof pattern - 1;
  // The sum on the left keeps a line shorter than the pattern's 16 characters from wrapping an
  // unsigned difference; such a line gives false.
  for (size_t i = 0; i + length <= line.size(); ++i) {
    size_t k = 0;
    while (k < length) {
      char c = line[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != pattern[k]) break;
      ++k;
    }
    if (k == length) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "512") == 0) block = 512;
  int in = ::open("veltmora.out", O_RDONLY);
  // The listing is opened first, so when it is missing the old lists are not truncated.
  if (in < 0) return 1;
  Output aur{::open("veltmora.aur", O_WRONLY | O_CREAT | O_TRUNC, 0666), {}};
  Output aus{::open("veltmora.aus", O_WRONLY | O_CREAT | O_TRUNC, 0666), {}};
  Output aut{::open("veltmora.aut", O_WRONLY | O_CREAT | O_TRUNC, 0666), {}};
  std::vector<char> buffer(block);
  std::string carry;
  // The quoted name is built once and used six times: three times in aur, twice in aus and once in
  // aut.
  auto emit = [&](std::string_view x) {
    if (has_too_many_files(x)) return;
    std::string q;
    q.reserve(x.size() + 2);
    q += '"';
    q.append(x);
    q += '"';
    aur.put("ren ");
    aur.put(q);
    aur.put(" - ");
    aur.put(q);
    aur.put(" ");
    aur.put(q);
    aur.put("\r\n");
    aus.put("ren ");
    aus.put(q);
    aus.put(" ");
    aus.put(q);
    aus.put("\r\n");
    aut.put("exe ");
    aut.put(q);
    aut.put("\r\n");
  };
  for (;;) {
    ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n <= 0) break;
    carry.append(buffer.data(), static_cast<size_t>(n));
    size_t begin = 0;
    for (;;) {
      // A line end split between two reads is not found yet; its carriage return waits in carry
      // until the line feed is appended.
      size_t end = carry.find("\r\n", begin);
      if (end == std::string::npos) break;
      emit(std::string_view(carry).substr(begin, end - begin));
      begin = end + 2;
    }
    carry.erase(0, begin);
  }
  // What is left had no line end after it and still counts as a name.
  if (!carry.empty()) emit(carry);
  aur.drain(true);
  aus.drain(true);
  aut.drain(true);
  return 0;
}
