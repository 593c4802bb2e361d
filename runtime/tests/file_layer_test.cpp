/*
 * Runs the numbered-file calls on the simulated machine against real files in a temporary
 * directory, then compares the bytes on disk, the error shown and the recorded DOS calls. The
 * calls go into a body given to run_in; an error raised there ends the body and comes back through
 * error_shown, with 0 for none. Input files must exist before the run, and output is read after
 * it, because the last partial block is written at closing. Injected faults pick a DOS call by
 * kind and count, so their numbers depend on the exact order in which the file layer opens,
 * creates, cuts and writes.
 */
#include "runtime/file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/api/dos_files.h"
#include "platform/sim/sim_machine.h"
#include "runtime/string_store.h"
#include "tests/support/sim_run.h"
#include "tests/support/string_store_capacity.h"

namespace runtime {
namespace {

using platform::sim::FileCall;
using platform::sim::FileFault;
using test_support::run_in;
using test_support::SimRun;
using test_support::TempDirectory;

// Puts the bytes into a file and reads lines until end_test is true. An error on the way fails the
// calling test here, so callers need to compare just the lines.
std::vector<std::string> lines_of(const std::string& bytes) {
  TempDirectory directory;
  directory.write("in", bytes);
  std::vector<std::string> lines;
  SimRun run = run_in(directory, [&] {
    open_for_reading(1, "in");
    Text line;
    while (!end_test(1)) {
      read_line(1, line);
      // The bytes are copied out because the next read_line fills the same Text again.
      lines.emplace_back(line.bytes());
    }
  });
  EXPECT_EQ(run.error_shown(), 0) << run.output;
  return lines;
}

// Builds a fault for the at-th call of one kind, counted from 1. The extended error refines the
// plain one: access_denied alone becomes a path/file access error, but with sharing_violation it
// becomes permission denied.
FileFault refusal(FileCall call, int at, uint16_t error, uint16_t extended = 0) {
  FileFault fault;
  fault.call = call;
  fault.at = at;
  fault.dos_error = error;
  fault.extended_error = extended;
  return fault;
}

struct LineCase {
  const char* name;
  // A std::string can hold 00h bytes, but one made from a bare literal stops at the first of them.
  // The case with such bytes therefore gives its length, 6.
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ReadLine, SplitsLinesByEveryRule) {
  // A CR ends a line and takes one LF directly behind it along; an LF met first is data, and so is
  // a CR that follows it. In A CR CR LF the first CR ends "A" and the second, with the LF, ends an
  // empty line. In the buffer case, 511 bytes put the CR last in the first buffer and its LF first
  // in the next, so the pair must be recognised across a refill.
  const std::vector<LineCase> cases = {
      {"CR CR LF gives the line and an empty one", "A\r\r\n", {"A", ""}},
      {"LF alone stays inside the line", std::string("A\nB\r\n"), {"A\nB"}},
      {"LF CR stays inside the line", "A\n\rB\r\n", {"A\n\rB"}},
      {"a run of LF and the CR after it", "\n\n\rX\r\nY\r\n", {"\n\n\rX", "Y"}},
      {"00h bytes vanish", std::string("A\0B\0\r\n", 6), {"AB"}},
      {"bytes behind the end mark are never read",
       "A\r\nB\x1A"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"empty file", "", {}},
      {"file beginning with the end mark",
       "\x1A"
       "abc\r\n",
       {}},
      {"last line without line end", "A\r\nlast", {"A", "last"}},
      {"CR alone ends a line", "A\rB", {"A", "B"}},
      {"CR LF alone is an empty line", "\r\n", {""}},
      {"lines across the 512-byte buffers",
       std::string(511, 'x') + "\r\n" + std::string(600, 'y'),
       {std::string(511, 'x'), std::string(600, 'y')}},
      {"code page bytes and quotes pass through", "\x81\x94 \"q\"\xFF\r\n", {"\x81\x94 \"q\"\xFF"}},
  };
  for (const LineCase& c : cases) EXPECT_EQ(lines_of(c.bytes), c.lines) << c.name;
}

TEST(ReadLine, LongestLineIsTakenAndOneMoreIsError5) {
  TempDirectory directory;
  directory.write("ok", std::string(max_line_length, 'a') + "\r\n");
  // No line end follows, so the error has to come from the count of bytes taken and not from
  // finding the end of the line.
  directory.write("long", std::string(max_line_length + 1, 'a'));
  size_t length = 0;
  SimRun ok = run_in(directory, [&] {
    open_for_reading(1, "ok");
    length = read_line(1).size();
  });
  EXPECT_EQ(ok.error_shown(), 0);
  EXPECT_EQ(length, max_line_length);
  SimRun run = run_in(directory, [] {
    open_for_reading(1, "long");
    read_line(1);
  });
  EXPECT_EQ(run.error_shown(), error::illegal_function_call);
}

TEST(ReadLine, StringStoreRunningOutIsError14) {
  TempDirectory directory;
  directory.write("in", std::string(5000, 'a'));
  SimRun run;
  {
    // The small capacity lasts as long as this object, hence the inner block. The 5000 bytes of
    // the line are a permitted length but cannot fit into 4000.
    test_support::StringStoreCapacity small(4000);
    run = run_in(directory, [] {
      open_for_reading(1, "in");
      read_line(1);
    });
  }
  EXPECT_EQ(run.error_shown(), error::out_of_string_space);
}

TEST(ReadLine, PastTheEndIsError62) {
  TempDirectory directory;
  directory.write("in", "A\r\n");
  SimRun run = run_in(directory, [] {
    open_for_reading(1, "in");
    // This takes "A" together with its CR LF, which leaves nothing for the second call.
    read_line(1);
    read_line(1);
  });
  EXPECT_EQ(run.error_shown(), error::input_past_end);
}

TEST(Write, PassesEveryByteThroughInBlocksOf512) {
  TempDirectory directory;
  std::string all;
  // The set includes 00h, CR, LF and the end mark 1Ah, which reading treats specially and writing
  // must not.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::vector<platform::sim::FileCallRecord> calls;
  SimRun run = run_in(directory, [&] {
    open_for_writing(1, "out");
    for (int i = 0; i < 3; ++i) write(1, all, Ending::line_end);
    // Copied while the file is still open, so the write made at closing is not in the list.
    calls = platform::sim::file_calls();
  });
  EXPECT_EQ(run.error_shown(), 0);
  EXPECT_EQ(directory.read("out"), all + "\r\n" + all + "\r\n" + all + "\r\n");
  // 774 bytes: the cut at the first block write, one block of 512 when
  // the 513th byte comes; the other 262 wait for the closing.
  std::vector<uint16_t> write_counts;
  for (const auto& call : calls)
    if (call.call == FileCall::write) write_counts.push_back(call.count);
  // A DOS write of 0 bytes sets the file's length to the current position; at position 0 it
  // empties the file.
  EXPECT_EQ(write_counts, (std::vector<uint16_t>{0, 512}));
}

// The bytes are the finished file; the counts are those of the block writes made before closing,
// the cut with its 0 included.
struct Written {
  std::string bytes;
  std::vector<uint16_t> write_counts;
};

// A file that first gets lead bytes, then the line of literal, quote, a
// name of the given length and quote, twice; by Write of the joined text, or
// by the quoted write that makes no text.
Written write_line_after(size_t lead, std::string_view literal, size_t name_length, Ending ending,
                         bool quoted) {
  TempDirectory directory;
  std::string name;
  // Neighbouring letters differ, so a byte dropped, doubled or moved by one place shows in the
  // comparison.
  for (size_t i = 0; i < name_length; ++i) name += static_cast<char>('a' + i % 26);
  std::vector<platform::sim::FileCallRecord> calls;
  SimRun run = run_in(directory, [&] {
    open_for_writing(1, "out");
    write(1, std::string(lead, '.'), Ending::none);
    // The second line starts wherever the first left the buffer, so the copy is also tested from
    // that position.
    for (int i = 0; i < 2; ++i) {
      if (quoted) {
        write_quoted(1, literal, "\"", name, ending);
      } else {
        Text joined;
        joined.assign_joined({literal, "\"", name, "\""});
        write(1, joined.bytes(), ending);
      }
    }
    calls = platform::sim::file_calls();
  });
  EXPECT_EQ(run.error_shown(), 0);
  Written written{directory.read("out"), {}};
  for (const auto& call : calls)
    if (call.call == FileCall::write) written.write_counts.push_back(call.count);
  return written;
}

TEST(Write, TheQuotedWriteGivesTheBytesAndBlockWritesOfTheJoinedText) {
  // Lines that end just before, at and just after the buffer's end, and
  // names of every length that the copy treats in its own way.
  for (size_t name_length : {0, 1, 3, 4, 7, 8, 15, 16, 31, 32, 33, 64, 65, 600}) {
    for (Ending ending : {Ending::none, Ending::line_end}) {
      // The line is "ren " with 4 bytes, two quotes, the name and perhaps CR LF. A name of 600
      // with a line end makes 608.
      size_t line = 4 + 2 + name_length + (ending == Ending::line_end ? 2 : 0);
      for (size_t end : {100, 511, 512, 513}) {
        // Chooses the lead so that the first line ends at the wanted place in a buffer; the added
        // 2048 keeps the difference above zero. For a line of 608 and an end of 100, 1540 % 512
        // gives 4, and 4 + 608 = 612 is 100 bytes into the second buffer.
        size_t lead = (end + 4 * 512 - line) % 512;
        Written joined = write_line_after(lead, "ren ", name_length, ending, false);
        Written quoted = write_line_after(lead, "ren ", name_length, ending, true);
        EXPECT_EQ(quoted.bytes, joined.bytes) << name_length << " " << lead;
        // Equal bytes are not enough: the quoted write must also fill and empty the buffer at the
        // same points as the write of the joined text.
        EXPECT_EQ(quoted.write_counts, joined.write_counts) << name_length << " " << lead;
      }
    }
  }
}

// The quoted write makes no joined text but must fail as if it did: first on the length, then on
// room in the string store, and only then on the file number and the file's mode.
TEST(Write, TheQuotedWriteRaisesTheJoinsErrorsBeforeWritesOwn) {
  struct Case {
    const char* name;
    size_t name_length;
    int file_number;
    size_t store_capacity;
    ReportCode error;
  };
  // "exe " and the two quotes take 6 bytes, so this name makes a joined text of exactly the
  // greatest length.
  const size_t longest = max_text_length - 6;
  const std::vector<Case> cases = {
      {"too long, file not open", longest + 1, 9, default_string_store_capacity,
       error::illegal_function_call},
      {"too long, file open for reading", longest + 1, 2, default_string_store_capacity,
       error::illegal_function_call},
      {"longest, file not open", longest, 9, default_string_store_capacity,
       error::bad_file_name_or_number},
      {"longest, file open for reading", longest, 2, default_string_store_capacity,
       error::bad_file_mode},
      {"no room for the text, file not open", 3000, 9, 5000, error::out_of_string_space},
      {"room for the text, file not open", 1000, 9, 5000, error::bad_file_name_or_number},
      {"longest, to the file", longest, 1, default_string_store_capacity, 0},
  };
  for (const Case& c : cases) {
    TempDirectory directory;
    directory.write("in", "");
    SimRun run = run_in(directory, [&] {
      open_for_writing(1, "out");
      open_for_reading(2, "in");
      // The name itself takes room in the store. With a capacity of 5000, a name of 3000 leaves
      // too little for the joined 3006 bytes, while 1000 and 1006 fit together.
      Text name(std::string(c.name_length, 'n'));
      test_support::StringStoreCapacity capacity(c.store_capacity);
      write_quoted(c.file_number, "exe ", "\"", name.bytes(), Ending::line_end);
    });
    EXPECT_EQ(run.error_shown(), c.error) << c.name;
  }
}

TEST(Write, LongerOldContentsAreReplacedWholeAndTheFileKeptInPlace) {
  TempDirectory directory;
  directory.write("out", std::string(3000, 'o'));
  ::chmod(directory.file("out").c_str(), 0640);
  struct stat before {};
  ::stat(directory.file("out").c_str(), &before);
  SimRun run = run_in(directory, [] {
    // The upper-case name must find the existing "out". The same inode and mode afterwards show
    // that the file was rewritten and not deleted and created anew.
    open_for_writing(1, "OUT");
    write(1, "new", Ending::line_end);
  });
  EXPECT_EQ(run.error_shown(), 0);
  EXPECT_EQ(directory.read("out"), "new\r\n");
  struct stat after {};
  ::stat(directory.file("out").c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
}

TEST(CloseAll, CutsAFileNeverWrittenToZeroAndKeepsTheOrderOfOpening) {
  TempDirectory directory;
  directory.write("b", "old contents");
  directory.write("in", "x");
  std::vector<uint16_t> closed;
  std::vector<uint16_t> opened;
  SimRun run = run_in(directory, [&] {
    // The numbers 3, 1, 2 differ from the order of opening, so closing by ascending number would
    // give another list of handles.
    open_for_writing(3, "a");
    open_for_reading(1, "in");
    open_for_writing(2, "b");
    close_all();
    close_all();  // nothing left: does nothing
    for (const auto& call : platform::sim::file_calls()) {
      if (call.call == FileCall::close) closed.push_back(call.handle);
      if (call.call == FileCall::open) opened.push_back(call.handle);
    }
  });
  EXPECT_EQ(run.error_shown(), 0);
  // Nothing was written to b, yet its old contents are gone: the cut normally made with the first
  // block write is made by the closing instead.
  EXPECT_EQ(directory.read("b"), "");
  EXPECT_TRUE(directory.exists("a"));
  // The created file's first handle is closed at once; then the three in
  // the order of opening.
  ASSERT_EQ(opened.size(), 4u);
  // Opening "a" takes two open calls, one that finds no file and one after the creation, which
  // makes four for three files. DOS gives out the lowest free handle, so the second opening gets
  // the number the created handle has just freed, and opened[1] appears twice.
  EXPECT_EQ(closed, (std::vector<uint16_t>{opened[1], opened[1], opened[2], opened[3]}));
}

TEST(CloseAll, AFailingCloseIsReportedAndTheOtherFilesStillReachTheDisk) {
  TempDirectory directory;
  SimRun run = run_in(directory, [] {
    open_for_writing(1, "a");
    open_for_writing(2, "b");
    write(1, "one", Ending::none);
    write(2, "two", Ending::none);
    // Creating the two files has already closed one handle for each, so the count starts at the
    // injection: call 1 is the closing of "a" by close_all.
    platform::sim::inject_file_fault(
        refusal(FileCall::close, 1, platform::dos_error::access_denied));
    close_all();
  });
  EXPECT_EQ(run.error_shown(), error::path_file_access_error);
  // The buffered bytes are written before the handle is closed, so even the file whose close is
  // refused has its contents.
  EXPECT_EQ(directory.read("a"), "one");
  EXPECT_EQ(directory.read("b"), "two");
}

// A body with several calls uses the earlier ones to set the scene; the expected error belongs to
// the last.
struct OpeningCase {
  const char* name;
  std::function<void()> body;
  ReportCode error;
};

TEST(Opening, RefusalsGiveTheirErrors) {
  // File numbers run from 1 to 255, with 0 and 256 as the nearest refused values. Where two things
  // are wrong at once the order of the checks decides: a wildcard in the name is reported before
  // the number 0.
  const std::vector<OpeningCase> cases = {
      {"missing file for reading", [] { open_for_reading(1, "nothere"); }, error::file_not_found},
      {"missing directory for reading", [] { open_for_reading(1, "no\\x"); },
       error::path_not_found},
      {"missing directory for writing", [] { open_for_writing(1, "no\\x"); },
       error::path_not_found},
      {"read-only file for writing", [] { open_for_writing(1, "readonly"); },
       error::path_file_access_error},
      {"directory for writing", [] { open_for_writing(1, "dir"); }, error::path_file_access_error},
      {"directory for reading", [] { open_for_reading(1, "dir"); }, error::path_file_access_error},
      {"same path for writing twice",
       [] {
         open_for_writing(1, "a");
         // Paths are compared after dot parts and case are resolved, so this is the same file as
         // "a".
         open_for_writing(2, ".\\A");
       },
       error::file_already_open},
      {"a file open for reading opened for writing",
       [] {
         open_for_reading(1, "readonly");
         // The file is also read-only, which alone would give a path/file access error; the check
         // for a file already open comes first.
         open_for_writing(2, "readonly");
       },
       error::file_already_open},
      {"number in use",
       [] {
         open_for_writing(1, "a");
         // The name is a different one, so the error can come only from the number.
         open_for_writing(1, "b");
       },
       error::file_already_open},
      {"number 0", [] { open_for_writing(0, "a"); }, error::bad_file_name_or_number},
      {"number 256", [] { open_for_reading(256, "readonly"); }, error::bad_file_name_or_number},
      {"empty name", [] { open_for_reading(1, ""); }, error::bad_file_name_or_number},
      {"name checked before number", [] { open_for_reading(0, "a*"); }, error::bad_file_name},
      {"wildcard", [] { open_for_writing(1, "a?b"); }, error::bad_file_name},
      {"plus", [] { open_for_writing(1, "a+b"); }, error::bad_file_name},
      {"control byte", [] { open_for_writing(1, "a\x01"); }, error::bad_file_name},
      {"two dots in a part", [] { open_for_writing(1, "a.b.c"); }, error::bad_file_name},
      {"part beginning with a dot", [] { open_for_writing(1, ".hidden"); }, error::bad_file_name},
      {"no such drive", [] { open_for_writing(1, "D:a"); }, error::device_unavailable},
      {"end test on a file for writing",
       [] {
         open_for_writing(1, "a");
         end_test(1);
       },
       error::bad_file_mode},
      {"write to a file for reading",
       [] {
         open_for_reading(1, "readonly");
         write(1, "x", Ending::none);
       },
       error::bad_file_mode},
      {"read line on a number not open", [] { read_line(9); }, error::bad_file_name_or_number},
      {"end test on a number not open", [] { end_test(300); }, error::bad_file_name_or_number},
  };
  for (const OpeningCase& c : cases) {
    // Each case gets a new directory, so a file created by one cannot change the result of the
    // next.
    TempDirectory directory;
    directory.write("readonly", "r");
    ::chmod(directory.file("readonly").c_str(), 0444);
    ::mkdir(directory.file("dir").c_str(), 0755);
    EXPECT_EQ(run_in(directory, c.body).error_shown(), c.error) << c.name;
  }
}

TEST(Opening, DotPartsResolveAndTheCaseOfTheNameIsBlind) {
  TempDirectory directory;
  ::mkdir(directory.file("sub").c_str(), 0755);
  directory.write("sub/List.Txt", "in sub\r\n");
  std::string line;
  SimRun run = run_in(directory, [&] {
    // Goes into sub, back out and in again, with a part that stays in place, and still has to find
    // the file stored as List.Txt.
    open_for_reading(1, "SUB\\..\\sub\\.\\list.txt");
    line = std::string(read_line(1).bytes());
    open_for_writing(2, "sub/NEW.TXT");
  });
  EXPECT_EQ(run.error_shown(), 0);
  EXPECT_EQ(line, "in sub");
  // A forward slash separates parts as a backslash does, and the new file gets its name in lower
  // case.
  EXPECT_TRUE(directory.exists("sub/new.txt"));
}

struct FaultCase {
  const char* name;
  FileFault fault;
  ReportCode error;
};

TEST(Faults, DosRefusalsMapToTheirErrors) {
  using namespace platform::dos_error;
  // The body fixes the numbering. Open 1 is "in", open 2 the first try for "new", then come create
  // 1 and open 3; write 1 is the cut and write 2 the first block. One DOS error can give different
  // results by step: too_many_open_files means file not found when reading but too many files when
  // writing.
  const std::vector<FaultCase> cases = {
      {"reading: sharing violation", refusal(FileCall::open, 1, access_denied, sharing_violation),
       error::permission_denied},
      {"reading: no handle left", refusal(FileCall::open, 1, too_many_open_files),
       error::file_not_found},
      {"writing: lock violation", refusal(FileCall::open, 2, access_denied, lock_violation),
       error::permission_denied},
      {"writing: no handle left", refusal(FileCall::open, 2, too_many_open_files),
       error::too_many_files},
      {"creating: directory full", refusal(FileCall::create, 1, access_denied, directory_full),
       error::too_many_files},
      {"creating: access denied", refusal(FileCall::create, 1, access_denied),
       error::path_file_access_error},
      {"creating: other", refusal(FileCall::create, 1, path_not_found), error::too_many_files},
      {"second opening: file not found", refusal(FileCall::open, 3, file_not_found),
       error::file_not_found},
      {"second opening: other", refusal(FileCall::open, 3, path_not_found), error::too_many_files},
      {"read refused", refusal(FileCall::read, 1, access_denied), error::path_file_access_error},
      {"write refused", refusal(FileCall::write, 2, access_denied), error::path_file_access_error},
      {"write: sharing", refusal(FileCall::write, 2, access_denied, lock_violation),
       error::permission_denied},
      {"cut refused", refusal(FileCall::write, 1, access_denied), error::path_file_access_error},
  };
  for (const FaultCase& c : cases) {
    TempDirectory directory;
    directory.write("in", std::string(700, 'x'));
    SimRun run = run_in(directory, [&] {
      // Injected before the first opening, so the counts cover the whole body.
      platform::sim::inject_file_fault(c.fault);
      open_for_reading(1, "in");
      open_for_writing(2, "new");
      end_test(1);
      // 600 bytes overfill the 512-byte buffer, so a block is written inside the body and write 2
      // really takes place.
      write(2, std::string(600, 'y'), Ending::none);
    });
    EXPECT_EQ(run.error_shown(), c.error) << c.name;
  }
}

TEST(Faults, CriticalErrorsOfEachKindMapToTheirErrors) {
  namespace code = platform::critical_code;
  struct Case {
    uint8_t code;
    // Decides between errors with the same code: drive_not_ready is "disk not ready" for a disk
    // but a timeout for a character device.
    bool character_device;
    uint16_t extended;
    ReportCode error;
  };
  const std::vector<Case> cases = {
      {code::write_protected, false, 0, error::permission_denied},
      {code::general_failure, false, platform::dos_error::sharing_violation,
       error::permission_denied},
      {code::unknown_unit, false, 0, error::device_unavailable},
      {code::out_of_paper, true, 0, error::out_of_paper},
      {code::write_fault, false, 0, error::device_fault},
      {code::drive_not_ready, false, 0, error::disk_not_ready},
      {code::unknown_media, false, 0, error::disk_media_error},
      {code::drive_not_ready, true, 0, error::device_timeout},
      {code::read_fault, false, 0, error::device_io_error},
      {code::sector_not_found, false, 0, error::device_io_error},
  };
  for (const Case& c : cases) {
    TempDirectory directory;
    FileFault fault;
    fault.call = FileCall::write;
    // Write 1 is the cut, so the fault strikes the first block, which the 513th byte below forces
    // out.
    fault.at = 2;
    fault.critical = true;
    fault.critical_info.code = c.code;
    fault.critical_info.character_device = c.character_device;
    fault.critical_info.extended_error = c.extended;
    SimRun run = run_in(directory, [&] {
      platform::sim::inject_file_fault(fault);
      open_for_writing(1, "out");
      write(1, std::string(513, 'z'), Ending::none);
    });
    EXPECT_EQ(run.error_shown(), c.error) << int(c.code);
    // The failed block is not tried again by the closing at the end.
    EXPECT_EQ(directory.read("out"), "") << int(c.code);
  }
}

TEST(Faults, AShortWriteIsError61AndKeepsWhatWasWrittenBefore) {
  TempDirectory directory;
  FileFault fault;
  fault.call = FileCall::write;
  fault.at = 3;  // the cut, the first block, then the second block
  // DOS reports success but only 100 of the 512 bytes taken, so a full disk shows in the count and
  // not in an error code.
  fault.short_count = 100;
  SimRun run = run_in(directory, [&] {
    platform::sim::inject_file_fault(fault);
    open_for_writing(1, "out");
    // The single "c" is byte 1025; without it the second block would stay in the buffer until
    // closing. On disk are then 512 + 100 = 612 bytes, and the "c" is not among them.
    write(1, std::string(512, 'a') + std::string(512, 'b') + "c", Ending::none);
  });
  EXPECT_EQ(run.error_shown(), error::disk_full);
  EXPECT_EQ(directory.read("out"), std::string(512, 'a') + std::string(100, 'b'));
}

}  // namespace
}  // namespace runtime
