// Times the program on listings of realistic names (blanks, UTF-8, 5 to 60
// bytes) against the limit, a plain C program doing the same with 256 KiB
// reads and writes, the same bound to 512-byte system calls, and a perl
// one-liner (up to 1M names: beyond, it takes minutes); prints the median
// wall and processor times (user + system), their ratios, and each
// contender's peak memory. The program's times hold one start of its
// command interpreter, a C program that only makes the listing already
// there its own (keep_listing.c). Each run starts without lists and with
// the file system synced. The directory decides the file system: /dev/shm
// for tmpfs, /var/tmp or the like for a disk; taskset decides the
// processors.
//
//   veltmora-bench [runs=5] [sizes=100000,1000000] [directory=/tmp]
//
// VELTMORA in the environment names another build of the program to time.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/child_timing.h"

namespace {

// Without a terminal, in the benchmark's locale. The listing is there
// already; the interpreter only makes it its own.
bench::ChildRun run_once(const std::string& directory, const std::vector<std::string>& arguments) {
  const bench::ChildSetup setup{directory, "", "", true, "", KEEP_LISTING_PATH};
  return bench::run_child(setup, arguments);
}

// "wall/cpu" of one contender, or of a ratio.
std::string pair(double wall, double cpu, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, wall, cpu);
  return text;
}

// Names as a photo or music folder holds them: words with blanks, some
// German and other UTF-8 letters, digits, an extension; 5 to 60 bytes.
std::string realistic_name(std::mt19937& random) {
  static const char* words[] = {"Urlaub",
                                "IMG",
                                "Bild",
                                "Gr\303\274\303\237e",  // octal: the escape ends by itself
                                "K\xC3\xB6ln",
                                "M\xC3\xBCnchen",
                                "final",
                                "copy",
                                "Rechnung",
                                "Scan",
                                "\xC3\x84rger",
                                "caf\xC3\xA9",
                                "2024",
                                "Konzert",
                                "Stra\303\237e",
                                "DSC",
                                "\xE6\x9D\xB1\xE4\xBA\xAC",
                                "notes",
                                "Entwurf",
                                "(1)"};
  static const char* extensions[] = {".jpg", ".txt", ".mp3", ".pdf", ".JPG", ".docx"};
  std::uniform_int_distribution<int> length(5, 60);
  std::uniform_int_distribution<size_t> word(0, std::size(words) - 1);
  std::uniform_int_distribution<size_t> extension(0, std::size(extensions) - 1);
  std::uniform_int_distribution<int> number(0, 9999);
  size_t target = static_cast<size_t>(length(random));
  std::string ext = extensions[extension(random)];
  std::string name;
  while (name.size() + ext.size() < target) {
    if (!name.empty()) name += random() % 3 ? " " : "_";
    name += random() % 4 ? std::string(words[word(random)]) : std::to_string(number(random));
  }
  name += ext;
  if (name.size() > 60) name.resize(60);
  return name;
}

// Written as it is made: the bench stays small, because a child's peak
// memory counts the pages it shares with its parent before the exec.
void write_listing(const std::string& path, int names) {
  std::mt19937 random(42);
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < names; ++i) out << realistic_name(random) << "\r\n";
}

// Before each timed run, outside its time: the last contender's lists are
// removed and the file system synced, so that no run pays for the one
// before it (its files' truncation, or their dirty pages written back).
void settle(const std::string& directory) {
  for (const char* name : {"/veltmora.aur", "/veltmora.aus", "/veltmora.aut"})
    std::filesystem::remove(directory + name);
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    syncfs(fd);
    ::close(fd);
  }
}

// A checksum of the three lists, to tell that the contenders agree.
uint64_t lists_checksum(const std::string& directory) {
  uint64_t hash = 14695981039346656037ull;
  for (const char* name : {"/veltmora.aur", "/veltmora.aus", "/veltmora.aut"}) {
    std::ifstream in(directory + name, std::ios::binary);
    char block[65536];
    while (in.read(block, sizeof block) || in.gcount() > 0) {
      for (std::streamsize i = 0; i < in.gcount(); ++i)
        hash = (hash ^ static_cast<uint8_t>(block[i])) * 1099511628211ull;
      if (!in) break;
    }
  }
  return hash;
}

const char* perl_program =
    "BEGIN { open A, '>', 'veltmora.aur'; open S, '>', 'veltmora.aus'; open T, '>', "
    "'veltmora.aut'; }"
    " s/\\r\\n\\z//; next if /zu viele dateien/i;"
    " print A qq(ren \"$_\" - \"$_\" \"$_\"\\r\\n); print S qq(ren \"$_\" \"$_\"\\r\\n);"
    " print T qq(exe \"$_\"\\r\\n);";

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  std::vector<int> sizes = {100000, 1000000};
  if (argc > 2) {
    sizes.clear();
    std::stringstream list(argv[2]);
    for (std::string size; std::getline(list, size, ',');) sizes.push_back(std::stoi(size));
  }
  std::string pattern = std::string(argc > 3 ? argv[3] : "/tmp") + "/veltmora-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror(pattern.c_str());
    return 1;
  }
  std::string directory = pattern;
  const std::string program_path = bench::program("VELTMORA", VELTMORA_PATH);

  std::printf("in %s, medians of %d runs, each after the lists removed and a sync\n",
              directory.c_str(), runs);
  std::printf("times in s as wall/processor; ratios of veltmora's as wall/processor\n");
  std::printf("%9s %13s %13s %13s %13s  %11s %11s %11s  %s\n", "names", "veltmora", "limit",
              "512-byte", "perl", "/limit", "/512", "/perl", "peak KB: veltmora limit 512 perl");
  for (int names : sizes) {
    write_listing(directory + "/veltmora.out", names);
    // The contenders take turns, so that a busy spell of a shared machine
    // slows each of them alike instead of one.
    std::vector<std::vector<std::string>> contenders = {
        {program_path}, {LIMIT_PATH}, {LIMIT_PATH, "512"}};
    if (names <= 1000000)
      contenders.push_back({"/usr/bin/perl", "-ne", perl_program, "veltmora.out"});
    std::vector<bench::Contender> timings;
    timings.reserve(contenders.size());
    for (const std::vector<std::string>& contender : contenders)
      timings.push_back({contender[0], {}, {}, 0});
    std::vector<uint64_t> lists(contenders.size());
    for (int run = 0; run < runs; ++run) {
      for (size_t c = 0; c < contenders.size(); ++c) {
        settle(directory);
        timings[c].add(run_once(directory, contenders[c]));
        if (run == 0) lists[c] = lists_checksum(directory);
      }
    }
    settle(directory);
    timings.resize(4);  // perl left out: shown as zero
    const bench::Contender& program = timings[0];
    std::string times, ratios, peaks;
    for (const bench::Contender& m : timings) {
      times += pair(m.wall(), m.cpu(), " %6.3f/%-6.3f");
      peaks += ' ';
      peaks += std::to_string(m.max_rss_kb);
    }
    for (size_t c = 1; c < timings.size(); ++c)
      ratios += timings[c].wall() > 0 ? pair(program.wall() / timings[c].wall(),
                                             program.cpu() / timings[c].cpu(), " %5.2f/%-5.2f")
                                      : std::string("           ");
    std::printf("%9d%s  %s  %s\n", names, times.c_str(), ratios.c_str(), peaks.c_str());
    if (lists[0] != lists[1] || (lists.size() > 3 && lists[0] != lists[3]))
      std::printf("%9s the lists differ between the contenders\n", "");
    std::filesystem::remove(directory + "/veltmora.out");
  }
  std::filesystem::remove_all(directory);
  return 0;
}
