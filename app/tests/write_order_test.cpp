// The real program's lists against the write order carried out without a
// buffer: on small disks, with standard output sent into a list, after a kill
// and with a bad spot on the disk. The reference without a buffer is the
// simulated machine, which makes one Linux call per DOS call, or the program
// itself on a disk too small for its buffers to be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/generation_stage.h"
#include "platform/sim/sim_machine.h"
#include "tests/support/child_process.h"
#include "tests/support/held_still.h"
#include "tests/support/sim_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_directory.h"

namespace {

const std::array<const char*, 3> list_files = {"veltmora.aur", "veltmora.aus", "veltmora.aut"};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_listing(const std::string& directory, int names) {
  std::ofstream out(directory + "/veltmora.out", std::ios::binary);
  for (long long i = 0; i < names; ++i) out << "Urlaub " << i * 7919 % 100003 << " K\x94ln.jpg\r\n";
}

test_support::ChildRun program_run(const std::string& directory) {
  test_support::ChildRun run;
  run.arguments = {"*"};
  run.directory = directory;
  run.environment = {"COMSPEC=" VELTMORA_KEEP_LISTING};
  return run;
}

// The generation and the run's end on the simulated machine, in the directory.
test_support::SimRun reference_run(const std::string& directory) {
  platform::sim::SimulatedMachine machine;
  machine.standard_output_device = platform::sim::disk_file;
  machine.current_directory = directory;
  return test_support::run_program(machine, [](const test_support::Reached&) {
    app::RunVariables variables;
    variables.quote_text = runtime::Text("\"");
    app::run_generation_stage(variables);
  });
}

void expect_same_file(const std::string& found, const std::string& expected, const char* what) {
  if (found == expected) return;
  size_t at = 0;
  while (at < found.size() && at < expected.size() && found[at] == expected[at]) ++at;
  ADD_FAILURE() << what << ": " << found.size() << " bytes, expected " << expected.size()
                << ", first difference at " << at;
}

// Disks that fill while the lists are written, with and without room for
// the buffers at the start, and one that holds everything.
TEST(WriteOrder, SmallDisksGiveTheListsOfTheWriteOrder) {
  constexpr int names = 150000;  // about 20 MB of lists
  for (size_t size : {size_t{1300} << 10, size_t{2047} << 10, size_t{17} << 20, size_t{21} << 20,
                      size_t{40} << 20}) {
    test_support::SmallDisk program_disk(size);
    test_support::SmallDisk reference_disk(size);
    if (!program_disk.mounted() || !reference_disk.mounted())
      GTEST_SKIP() << "no right to mount a small disk";
    write_listing(program_disk.path(), names);
    write_listing(reference_disk.path(), names);
    test_support::ChildResult program =
        test_support::run_child(VELTMORA_BINARY, program_run(program_disk.path()));
    test_support::SimRun reference = reference_run(reference_disk.path());
    const bool full = reference.error_shown() == 61;
    EXPECT_EQ(program.exit_status, full ? 1 : 0) << size;
    EXPECT_EQ(program.standard_output.find("Diskette/Festplatte voll") != std::string::npos, full)
        << size;
    for (const char* list : list_files)
      expect_same_file(read_file(program_disk.file(list)), read_file(reference_disk.file(list)),
                       (std::to_string(size) + " " + list).c_str());
  }
}

// Standard output into a list, as `>` and `>>` give it: the run's text and
// the list's blocks land in the order of the calls, as on a disk too small
// for the buffers, where every write goes through.
TEST(WriteOrder, StandardOutputIntoAListLandsInTheOrderOfTheCalls) {
  test_support::SmallDisk small(8 << 20);
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a small disk";
  for (const char* list : list_files) {
    for (const char* redirection : {">", ">>"}) {
      test_support::TempDirectory roomy;
      std::array<std::string, 2> directories = {roomy.path(), small.path()};
      std::array<std::array<std::string, 3>, 2> lists;
      for (size_t d = 0; d < directories.size(); ++d) {
        write_listing(directories[d], 2000);
        for (const char* l : list_files) {
          std::ofstream(directories[d] + "/" + l, std::ios::binary) << "old bytes of " << l;
        }
        test_support::ChildRun run = program_run(directories[d]);
        run.arguments = {"-c", std::string("exec \"$0\" '*' ") + redirection + " " + list,
                         VELTMORA_BINARY};
        EXPECT_EQ(test_support::run_child("/bin/sh", run).exit_status, 0);
        for (size_t l = 0; l < list_files.size(); ++l)
          lists[d][l] = read_file(directories[d] + "/" + list_files[l]);
      }
      for (size_t l = 0; l < list_files.size(); ++l)
        expect_same_file(lists[0][l], lists[1][l],
                         (std::string(redirection) + " " + list + ": " + list_files[l]).c_str());
      for (const auto& entry : std::filesystem::directory_iterator(small.path()))
        std::filesystem::remove_all(entry.path());
    }
  }
}

// A kill in the middle of the generation leaves no list with room past its
// end beyond its last block, on a tmpfs of its own and on the disk of /tmp.
TEST(WriteOrder, AKillLeavesNoRoomPastAnyListsEnd) {
  test_support::SmallDisk tmpfs(64 << 20);
  test_support::TempDirectory disk;
  if (!tmpfs.mounted()) std::printf("no right to mount a tmpfs: the disk of /tmp alone\n");
  for (const std::string& directory : {tmpfs.path(), disk.path()}) {
    if (directory == tmpfs.path() && !tmpfs.mounted()) continue;
    constexpr int names = 300000;
    write_listing(directory, names);
    {
      test_support::StartedChild child(VELTMORA_BINARY, program_run(directory));
      const auto listing_bytes =
          static_cast<long long>(std::filesystem::file_size(directory + "/veltmora.out"));
      EXPECT_EQ(test_support::act_mid_input(child.pid(), listing_bytes,
                                            [&] { ::kill(child.pid(), SIGKILL); }),
                "");
      EXPECT_EQ(child.finish().exit_status, 128 + SIGKILL);
    }
    for (const char* list : list_files) {
      struct stat info {};
      ASSERT_EQ(::stat((directory + "/" + list).c_str(), &info), 0) << directory << " " << list;
      EXPECT_GT(info.st_size, 0) << directory << " " << list;
      EXPECT_LE(info.st_blocks * 512, (info.st_size + 4095) / 4096 * 4096)
          << directory << " " << list << ": " << info.st_size << " bytes";
    }
  }
}

// A bad spot in the AUS list at its start, in its middle and in its last
// block, which only the closing writes: the list holds every block before
// the one that covers the spot and nothing after it, the other lists what
// the listing gives up to some name, the report comes once, and after the
// file count only for the last block.
TEST(WriteOrder, AWriteFaultKeepsTheBlocksBeforeItAndIsReportedOnce) {
  constexpr int names = 3000;
  test_support::TempDirectory whole;
  write_listing(whole.path(), names);
  ASSERT_EQ(test_support::run_child(VELTMORA_BINARY, program_run(whole.path())).exit_status, 0);
  std::array<std::string, 3> full;
  for (size_t l = 0; l < list_files.size(); ++l) full[l] = whole.read(list_files[l]);
  for (size_t spot : {size_t{100}, size_t{1000}, size_t{70000}, full[1].size() - 3}) {
    test_support::TempDirectory directory;
    write_listing(directory.path(), names);
    test_support::ChildRun run = program_run(directory.path());
    run.environment.emplace_back("LD_PRELOAD=" BAD_SPOT_LIBRARY);
    run.environment.push_back("VELTMORA_BAD_SPOT=veltmora.aus:" + std::to_string(spot));
    test_support::ChildResult result = test_support::run_child(VELTMORA_BINARY, run);
    EXPECT_EQ(result.exit_status, 1) << spot;
    const std::string report = "Ger\x84tefehler";
    size_t at = result.standard_output.find(report);
    EXPECT_NE(at, std::string::npos) << spot << ": " << result.standard_output;
    EXPECT_EQ(result.standard_output.find(report, at + 1), std::string::npos) << spot;
    // The last block goes out at the closing, after the count is shown.
    const bool in_last_block = spot >= full[1].size() / 512 * 512;
    EXPECT_EQ(result.standard_output.find("Dateien") < at, in_last_block) << spot;
    expect_same_file(directory.read("veltmora.aus"), full[1].substr(0, spot / 512 * 512),
                     ("veltmora.aus, bad spot at " + std::to_string(spot)).c_str());
    for (size_t l : {size_t{0}, size_t{2}}) {
      std::string list = directory.read(list_files[l]);
      EXPECT_EQ(list, full[l].substr(0, list.size())) << spot << " " << list_files[l];
    }
  }
}

}  // namespace
