#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/api/dos_files.h"
#include "platform/api/dos_io.h"
#include "platform/api/file_stamp.h"
#include "platform/api/process_end.h"
#include "platform/host/handle_table.h"
#include "platform/pc/critical_error_info.h"
#include "platform/pc/extended_error.h"
#include "platform/pc/interrupt_handlers.h"
#include "platform/pc/interrupt_vectors.h"
#include "platform/pc/machine_boot.h"
#include "platform/posix_files/linux_files.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_directory.h"

namespace platform {
namespace {

using test_support::TempDirectory;

// The DOS path of a file in a directory.
std::string dos_path(const TempDirectory& directory, const std::string& name) {
  std::string path = "C:" + directory.file(name);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The file's bytes as DOS reads them, or the DOS error.
std::string read_through_dos(const std::string& path) {
  DosAnswer opened = dos_open_file(path.c_str(), access_code::read_only);
  if (!opened.ok()) return "error " + std::to_string(opened.error);
  std::string bytes;
  uint8_t buffer[512];
  for (;;) {
    DosAnswer got = dos_read(opened.value, buffer, sizeof buffer);
    if (!got.ok() || got.value == 0) break;
    bytes.append(reinterpret_cast<char*>(buffer), got.value);
  }
  dos_close_file(opened.value);
  return bytes;
}

class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override { boot_machine(MachineAtBoot{}); }
  std::string dos(const std::string& name) const { return dos_path(directory_, name); }
  TempDirectory directory_;
};

TEST_F(HostFiles, LooksUpEachPartIgnoringCase) {
  struct Case {
    std::vector<std::string> on_disk;
    std::string asked;
    std::string found;
  };
  const std::vector<Case> cases = {
      // A name that DOS has upper-cased finds the lower-case spelling first,
      {{"NAME.TXT", "name.txt", "Name.txt"}, "NAME.TXT", "name.txt"},
      {{"Name.txt", "name.txt"}, "NAME.TXT", "name.txt"},
      {{"NAME.TXT", "Name.txt"}, "NAME.TXT", "NAME.TXT"},  // then the exact spelling
      {{"Name.TXT", "NaMe.txt"}, "NAME.TXT", "NaMe.txt"},  // then byte order
      {{"Sub/File"}, "SUB\\FILE", "Sub/File"},             // directories too
      {{"ABC.TXT"}, "abc.txt", "ABC.TXT"},                 // asked in lower case
  };
  for (const Case& c : cases) {
    TempDirectory directory;
    ::mkdir(directory.file("Sub").c_str(), 0755);
    for (const std::string& name : c.on_disk) directory.write(name, name);
    EXPECT_EQ(read_through_dos(dos_path(directory, c.asked)), c.found) << c.asked;
  }
}

// The bytes of the file that a DOS path relative to the directory maps
// onto, or the DOS error, or "missing".
std::string mapped_file(const TempDirectory& directory, const std::string& asked) {
  MappedPath mapped = map_dos_path(asked, directory.path(), names::SpellingFirst::lower_case);
  if (mapped.error) return "error " + std::to_string(mapped.error);
  if (!mapped.exists) return "missing";
  std::ifstream in(mapped.linux_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The directories of a path spelled as on disk are answered by one stat of
// the last; every other path is looked up part by part, with the same
// answers as if every path were.
TEST_F(HostFiles, APathFindsWhatEachOfItsPartsFinds) {
  TempDirectory directory;
  for (const char* name : {"Sub/f", "sub/f", "SUB/f", "Sub/Deep/f", "f"})
    directory.write(name, name);
  ASSERT_EQ(::symlink("Sub", directory.file("link").c_str()), 0);
  ASSERT_EQ(::symlink("gone", directory.file("dangling").c_str()), 0);
  TempDirectory outside;
  outside.write("Elsewhere/f", "outside");
  ASSERT_EQ(::symlink(outside.file("Elsewhere").c_str(), directory.file("out").c_str()), 0);
  struct Case {
    std::string asked;
    std::string found;
  };
  const std::vector<Case> cases = {
      {"Sub\\F", "Sub/f"},  // each directory's exact spelling first,
      {"SUB\\F", "SUB/f"},
      {"sUB\\F", "sub/f"},          // then its lower-case one
      {"sub\\DEEP\\F", "error 3"},  // though another spelling holds the rest
      {"Sub\\Deep\\F", "Sub/Deep/f"},
      {"Sub\\Deep\\G", "missing"},
      {"Sub\\..\\F", "f"},
      {"out\\..\\F", "f"},  // ".." takes a part off the path, not the link's
      {"SUB\\..\\Sub\\DEEP\\F", "Sub/Deep/f"},
      {"MISSING\\..\\F", "error 3"},  // a directory on the way must be there
      {"f\\..\\F", "error 3"},
      {"f\\X", "error 3"},
      {"F\\X", "error 3"},
      {"link\\Deep\\F", "Sub/Deep/f"},  // a link on the way is followed
      {"out\\F", "outside"},
      {"dangling\\F", "error 3"},
      {"Sub\\.\\\\Deep\\F", "Sub/Deep/f"},
  };
  for (const Case& c : cases) EXPECT_EQ(mapped_file(directory, c.asked), c.found) << c.asked;
  // A directory of the path replaced by another between two look-ups.
  ASSERT_EQ(::rename(directory.file("Sub").c_str(), directory.file("Old").c_str()), 0);
  directory.write("Sub/Deep/f", "new Sub/Deep/f");
  EXPECT_EQ(mapped_file(directory, "Sub\\Deep\\F"), "new Sub/Deep/f");
  EXPECT_EQ(mapped_file(directory, "link\\Deep\\F"), "new Sub/Deep/f");
  EXPECT_EQ(read_through_dos(dos_path(directory, "Sub\\Deep\\F")), "new Sub/Deep/f");
}

TEST_F(HostFiles, CreatesNewFilesInLowerCaseAndTruncatesAnExistingSpelling) {
  directory_.write("Old.Txt", "old contents");
  DosAnswer created = dos_create_file(dos("NEW.TXT").c_str(), 0);
  ASSERT_TRUE(created.ok());
  EXPECT_TRUE(dos_close_file(created.value).ok());
  EXPECT_TRUE(directory_.exists("new.txt"));
  created = dos_create_file(dos("OLD.TXT").c_str(), 0);
  ASSERT_TRUE(created.ok());
  dos_close_file(created.value);
  EXPECT_EQ(directory_.read("Old.Txt"), "");
  EXPECT_FALSE(directory_.exists("old.txt"));
  // Of two spellings the lower-case one is written, the other stays.
  directory_.write("TWO.TXT", "upper");
  directory_.write("two.txt", "lower");
  created = dos_create_file(dos("TWO.TXT").c_str(), 0);
  ASSERT_TRUE(created.ok());
  dos_close_file(created.value);
  EXPECT_EQ(directory_.read("two.txt"), "");
  EXPECT_EQ(directory_.read("TWO.TXT"), "upper");
}

TEST_F(HostFiles, RefusalsGiveDosErrors) {
  directory_.write("readonly", "r");
  ::chmod(directory_.file("readonly").c_str(), 0444);
  ::mkdir(directory_.file("dir").c_str(), 0755);
  struct Case {
    std::string name;
    uint8_t access;
    uint16_t error;
  };
  const std::vector<Case> cases = {
      // Read-only for root as well: the permission bits decide.
      {dos("READONLY"), access_code::write_only, dos_error::access_denied},
      {dos("READONLY"), access_code::read_write, dos_error::access_denied},
      {dos("DIR"), access_code::read_only, dos_error::access_denied},
      {dos("DIR"), access_code::write_only, dos_error::access_denied},
      {dos("MISSING"), access_code::read_only, dos_error::file_not_found},
      {dos("NODIR\\X"), access_code::read_only, dos_error::path_not_found},
      {dos("READONLY\\X"), access_code::read_only, dos_error::path_not_found},
      {"D:\\X", access_code::read_only, dos_error::path_not_found},
      {dos("READONLY"), 3, dos_error::invalid_access_code},
  };
  for (const Case& c : cases) {
    DosAnswer answer = dos_open_file(c.name.c_str(), c.access);
    EXPECT_EQ(answer.error, c.error) << c.name;
    EXPECT_EQ(dos_get_extended_error().value, c.error) << c.name;
  }
  EXPECT_EQ(dos_create_file(dos("READONLY").c_str(), 0).error, dos_error::access_denied);
  uint8_t byte = 0;
  EXPECT_EQ(dos_write(17, &byte, 1).error, dos_error::invalid_handle);
}

TEST_F(HostFiles, BufferedBytesReadBackExactlyAndAZeroWriteCutsAtOnce) {
  DosAnswer created = dos_create_file(dos("data").c_str(), 0);
  ASSERT_TRUE(created.ok());
  uint16_t handle = created.value;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    std::string block(512, static_cast<char>(i));
    expected += block;
    ASSERT_EQ(dos_write(handle, reinterpret_cast<const uint8_t*>(block.data()), 512).value, 512);
  }
  uint32_t position = 0;
  ASSERT_TRUE(dos_move_file_pointer(handle, seek_origin::start, 1000, &position).ok());
  EXPECT_EQ(position, 1000u);
  uint8_t back[700];
  ASSERT_EQ(dos_read(handle, back, sizeof back).value, 700);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back), 700), expected.substr(1000, 700));
  // At 1700 now: a write of nothing ends the file there, on disk at once.
  EXPECT_TRUE(dos_write(handle, nullptr, 0).ok());
  struct stat info {};
  ::stat(directory_.file("data").c_str(), &info);
  EXPECT_EQ(info.st_size, 1700);
  ASSERT_TRUE(dos_move_file_pointer(handle, seek_origin::end, 0, &position).ok());
  EXPECT_EQ(position, 1700u);
  EXPECT_TRUE(dos_close_file(handle).ok());
  EXPECT_EQ(directory_.read("data"), expected.substr(0, 1700));
  EXPECT_EQ(read_through_dos(dos("data")), expected.substr(0, 1700));
  // The close gave back the room reserved past the end.
  ::stat(directory_.file("data").c_str(), &info);
  EXPECT_LT(info.st_blocks * 512, 64 * 1024);
}

// Runs the body in a child process; its exit status is the child's.
int in_child(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// Writes of many sizes across many buffers, with seeks, reads and cuts in
// between, on two files at once: every read gives back what the calls so
// far put there, and each file ends as the same calls leave a plain file.
TEST_F(HostFiles, ManyBuffersOfWritesWithSeeksReadsAndCutsBetweenLeaveExactFiles) {
  struct File {
    std::string name;
    uint16_t handle = 0;
    std::string bytes;  // what the file holds after the calls so far
    size_t at = 0;
  };
  std::vector<File> files = {{"first", 0, "", 0}, {"second", 0, "", 0}};
  for (File& f : files) {
    DosAnswer created = dos_create_file(dos(f.name).c_str(), 0);
    ASSERT_TRUE(created.ok());
    f.handle = created.value;
  }
  std::mt19937 random(7);
  auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int step = 0; step < 4000; ++step) {
    File& f = files[below(files.size())];
    size_t what = below(100);
    if (what < 90) {
      size_t count = 1 + (below(10) == 0 ? below(60000) : below(3000));
      std::string block(count, '\0');
      for (char& c : block) c = static_cast<char>('a' + below(26));
      DosAnswer written = dos_write(f.handle, reinterpret_cast<const uint8_t*>(block.data()),
                                    static_cast<uint16_t>(count));
      ASSERT_EQ(written.value, count) << step;
      if (f.bytes.size() < f.at + count) f.bytes.resize(f.at + count);
      f.bytes.replace(f.at, count, block);
      f.at += count;
      continue;
    }
    uint32_t position = 0;
    if (what < 96) {
      f.at = below(f.bytes.size() + 1);
      ASSERT_TRUE(
          dos_move_file_pointer(f.handle, seek_origin::start, static_cast<int32_t>(f.at), &position)
              .ok());
      uint8_t back[3000];
      DosAnswer got = dos_read(f.handle, back, sizeof back);
      std::string expected = f.bytes.substr(f.at, sizeof back);
      ASSERT_EQ(std::string(reinterpret_cast<char*>(back), got.value), expected) << step;
      f.at += expected.size();
    } else if (what < 98) {
      ASSERT_TRUE(dos_move_file_pointer(f.handle, seek_origin::end, 0, &position).ok());
      ASSERT_EQ(position, f.bytes.size()) << step;
      f.at = position;
    } else {
      f.at = below(f.bytes.size() + 1);
      ASSERT_TRUE(
          dos_move_file_pointer(f.handle, seek_origin::start, static_cast<int32_t>(f.at), &position)
              .ok());
      ASSERT_TRUE(dos_write(f.handle, nullptr, 0).ok());
      f.bytes.resize(f.at);
    }
  }
  for (File& f : files) {
    EXPECT_TRUE(dos_close_file(f.handle).ok());
    EXPECT_TRUE(directory_.read(f.name) == f.bytes) << f.name;
  }
}

// Another handle of the file, a new opening and a stamp find every byte
// written so far, as they would without a buffer, wherever the buffer
// stands; and the writing handle goes on where it was.
TEST_F(HostFiles, AnotherHandleFindsEveryByteWrittenBeforeIt) {
  DosAnswer created = dos_create_file(dos("shared").c_str(), 0);
  ASSERT_TRUE(created.ok());
  DosAnswer other = dos_open_file(dos("shared").c_str(), access_code::read_only);
  ASSERT_TRUE(other.ok());
  std::string expected;
  const size_t count = 1000;
  for (int w = 0; w < 3000; ++w) {
    std::string block(count, static_cast<char>('a' + w % 26));
    ASSERT_EQ(dos_write(created.value, reinterpret_cast<const uint8_t*>(block.data()),
                        static_cast<uint16_t>(count))
                  .value,
              count);
    expected += block;
    if (w % 61 != 0 && w % 997 != 0) continue;
    uint32_t size = 0;
    ASSERT_TRUE(dos_move_file_pointer(other.value, seek_origin::end, 0, &size).ok());
    ASSERT_EQ(size, expected.size()) << w;
    ASSERT_EQ(file_stamp(dos("shared").c_str()).size, expected.size()) << w;
    ASSERT_TRUE(dos_move_file_pointer(other.value, seek_origin::start,
                                      static_cast<int32_t>(expected.size() - count), nullptr)
                    .ok());
    uint8_t back[2 * count];
    DosAnswer got = dos_read(other.value, back, sizeof back);
    ASSERT_EQ(std::string(reinterpret_cast<char*>(back), got.value),
              expected.substr(expected.size() - count))
        << w;
  }
  EXPECT_TRUE(dos_close_file(created.value).ok());
  EXPECT_TRUE(dos_close_file(other.value).ok());
  EXPECT_TRUE(directory_.read("shared") == expected);
}

// A close, or the process's end, right after a buffer went out: the file is
// exact and holds no room past its end beyond its last block.
TEST_F(HostFiles, AnEndRightAfterABufferWentOutLeavesTheExactFile) {
  struct Case {
    const char* name;
    int writes;
    bool process_end;
  };
  const std::vector<Case> cases = {
      {"one_buffer", 66, false}, {"many_buffers", 4000, false}, {"at_process_end", 4000, true}};
  for (const Case& c : cases) {
    std::string path = dos(c.name);
    std::string expected;
    for (int w = 0; w < c.writes; ++w)
      expected += std::string(1000, static_cast<char>('a' + w % 26));
    int status = in_child([&] {
      DosAnswer created = dos_create_file(path.c_str(), 0);
      if (!created.ok()) return 1;
      for (int w = 0; w < c.writes; ++w)
        if (dos_write(created.value, reinterpret_cast<const uint8_t*>(expected.data()) + w * 1000,
                      1000)
                .value != 1000)
          return 2;
      if (c.process_end) dos_terminate(0);
      return dos_close_file(created.value).ok() ? 0 : 3;
    });
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_TRUE(directory_.read(c.name) == expected) << c.name;
    struct stat info {};
    ::stat(directory_.file(c.name).c_str(), &info);
    EXPECT_LE(info.st_blocks * 512, (info.st_size + 4095) / 4096 * 4096) << c.name;
  }
}

TEST_F(HostFiles, AFileSizeLimitShortensTheWriteThatPassesIt) {
  std::string path = dos("limited");
  int status = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{2000, 2000};
    setrlimit(RLIMIT_FSIZE, &limit);
    DosAnswer created = dos_create_file(path.c_str(), 0);
    if (!created.ok()) return 1;
    uint8_t block[512] = {'x'};
    std::vector<uint16_t> counts;
    counts.reserve(5);
    for (int i = 0; i < 5; ++i) counts.push_back(dos_write(created.value, block, 512).value);
    if (counts != std::vector<uint16_t>{512, 512, 512, 464, 0}) return 2;
    return dos_close_file(created.value).ok() ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  struct stat info {};
  ::stat(directory_.file("limited").c_str(), &info);
  EXPECT_EQ(info.st_size, 2000);
}

TEST_F(HostFiles, AFullDiskTakesNoBytes) {
  test_support::FileOnSmallDisk full(directory_.file("full"), 0);
  if (!full.mounted()) GTEST_SKIP() << "no right to mount a small disk";
  DosAnswer opened = dos_open_file(dos("full").c_str(), access_code::write_only);
  ASSERT_TRUE(opened.ok());
  uint8_t block[512] = {};
  DosAnswer written = dos_write(opened.value, block, 512);
  EXPECT_TRUE(written.ok());
  EXPECT_EQ(written.value, 0);
  dos_close_file(opened.value);
}

TEST_F(HostFiles, DeviceInformationTellsFilesFromDevices) {
  directory_.write("f", "");
  DosAnswer file = dos_open_file(dos("f").c_str(), access_code::read_only);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(dos_get_device_info(file.value).value, 0x0002);
  dos_close_file(file.value);
  // A device comes only as a standard file: by name it is refused.
  int status = in_child([] {
    int null = ::open("/dev/null", O_RDONLY);
    if (null < 0 || ::dup2(null, 0) != 0) return 1;
    host::attach_standard_handles();
    uint16_t bits = dos_get_device_info(standard_input).value;
    return bits == (device_bits::character_device | device_bits::null_device) ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

// Nothing but a regular file is opened by name: a link in the last part is
// never followed, a FIFO never waited for, a device or socket never touched.
TEST_F(HostFiles, NamedFilesMustBeRegularFiles) {
  TempDirectory outside;
  outside.write("secret", "outside bytes");
  ASSERT_EQ(::symlink(outside.file("secret").c_str(), directory_.file("link").c_str()), 0);
  ASSERT_EQ(::symlink(outside.file("planted").c_str(), directory_.file("dangling").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", directory_.file("zero").c_str()), 0);
  ASSERT_EQ(::mkfifo(directory_.file("fifo").c_str(), 0666), 0);
  // Both ends held open, so that an opening would not wait but be seen.
  int fifo = ::open(directory_.file("fifo").c_str(), O_RDWR | O_NONBLOCK);
  int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = directory_.file("socket");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  for (std::string name : {"LINK", "DANGLING", "ZERO", "FIFO", "SOCKET"}) {
    for (uint8_t access :
         {access_code::read_only, access_code::write_only, access_code::read_write})
      EXPECT_EQ(dos_open_file(dos(name).c_str(), access).error, dos_error::access_denied)
          << name << " " << int{access};
    EXPECT_EQ(dos_create_file(dos(name).c_str(), 0).error, dos_error::access_denied) << name;
    EXPECT_EQ(dos_get_extended_error().value, dos_error::access_denied) << name;
  }
  for (const char* device : {"C:\\DEV\\NULL", "C:\\DEV\\ZERO", "C:\\DEV\\FULL"}) {
    EXPECT_EQ(dos_open_file(device, access_code::read_only).error, dos_error::access_denied);
    EXPECT_EQ(dos_create_file(device, 0).error, dos_error::access_denied);
  }
  // A link's stamp is its own, not that of the file it names.
  struct stat link {};
  ASSERT_EQ(::lstat(directory_.file("link").c_str(), &link), 0);
  FileStamp stamp = file_stamp(dos("LINK").c_str());
  EXPECT_TRUE(stamp.exists);
  EXPECT_EQ(stamp.file, link.st_ino);
  EXPECT_EQ(stamp.size, link.st_size);
  ::close(sock);
  ::close(fifo);
  EXPECT_EQ(outside.read("secret"), "outside bytes");
  EXPECT_FALSE(outside.exists("planted"));
}

TEST_F(HostFiles, TheProcessEndWritesOutWhatWaits) {
  std::string path = dos("at_end");
  int status = in_child([&]() -> int {
    DosAnswer created = dos_create_file(path.c_str(), 0);
    const uint8_t bytes[] = "waiting";
    dos_write(created.value, bytes, 7);
    dos_terminate(0);
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(directory_.read("at_end"), "waiting");
}

TEST_F(HostFiles, TheCurrentDirectoryIsTheWorkingDirectory) {
  char buffer[current_directory_room];
  ASSERT_TRUE(dos_get_current_directory(0, buffer).ok());
  char working[current_directory_room];
  ASSERT_TRUE(getcwd(working, sizeof working));
  std::string expected = dos_directory_of(working);
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(dos_get_current_drive(), 2);
  EXPECT_EQ(dos_get_current_directory(4, buffer).error, dos_error::invalid_drive);
  EXPECT_EQ(dos_directory_of("/home/user/photos"), "home\\user\\photos");
}

CriticalErrorInfo seen;
int critical_calls = 0;
void record_critical_error() {
  seen = critical_error_info();
  ++critical_calls;
}

TEST_F(HostFiles, DeviceErrnosAreCriticalErrorsThroughVector24) {
  dos_set_vector(0x24, program_handler_address(record_critical_error));
  struct Case {
    int error_number;
    bool writing;
    uint8_t code;
  };
  const std::vector<Case> cases = {
      {EROFS, true, critical_code::write_protected},
      {EIO, true, critical_code::write_fault},
      {EIO, false, critical_code::read_fault},
      {ENXIO, false, critical_code::drive_not_ready},
      {ENODEV, true, critical_code::drive_not_ready},
      {ENOMEDIUM, false, critical_code::drive_not_ready},
  };
  for (const Case& c : cases) {
    critical_calls = 0;
    // A handler that comes back fails the call, as DOS's own "fail".
    EXPECT_EQ(dos_error_for_errno(c.error_number, c.writing), failed_on_critical_error);
    EXPECT_EQ(critical_calls, 1);
    EXPECT_EQ(seen.code, c.code) << c.error_number;
  }
  critical_calls = 0;
  EXPECT_EQ(dos_error_for_errno(ENOTDIR, false), dos_error::path_not_found);
  EXPECT_EQ(dos_error_for_errno(EISDIR, true), dos_error::access_denied);
  EXPECT_EQ(dos_error_for_errno(EMFILE, false), dos_error::too_many_open_files);
  EXPECT_EQ(dos_error_for_errno(ENOSPC, true), dos_error::access_denied);
  EXPECT_EQ(dos_get_extended_error().value, dos_error::directory_full);
  EXPECT_EQ(critical_calls, 0);
}

}  // namespace
}  // namespace platform
