#include "runtime/file_layer.h"

#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/api/dos_files.h"
#include "platform/api/dos_io.h"
#include "platform/pc/extended_error.h"
#include "runtime/name_preparation.h"
#include "runtime/raise_error.h"

namespace runtime {

namespace {

enum class Direction { reading, writing };

constexpr uint8_t end_mark = 0x1A;
constexpr uint8_t carriage_return = 0x0D;
constexpr uint8_t line_feed = 0x0A;

struct OpenFile {
  int number = 0;
  Direction direction = Direction::reading;
  uint16_t handle = 0;
  uint16_t position = 0;
  bool data = true;
  bool pending_empty = false;
  std::string full_path;
  FileBuffer block;
};

// The records in opening order, and the same records by file number.
std::vector<std::unique_ptr<OpenFile>> records;
std::array<OpenFile*, 256> by_number{};

ReportCode denied_error() {
  return platform::dos_reports_sharing_violation() ? error::permission_denied
                                                   : error::path_file_access_error;
}

OpenFile& open_file(int file_number) {
  if (file_number < 1 || file_number > 255 || !by_number[file_number])
    raise_error(error::bad_file_name_or_number);
  return *by_number[file_number];
}

// The checks both openings make, in order; gives the full path.
std::string checked_full_path(int file_number, std::string_view name) {
  std::string full_path = prepare_name(name);
  if (file_number < 1 || file_number > 255) raise_error(error::bad_file_name_or_number);
  if (by_number[file_number]) raise_error(error::file_already_open);
  return full_path;
}

void add_record(int file_number, Direction direction, uint16_t handle, std::string full_path) {
  std::unique_ptr<OpenFile> file(new (std::nothrow) OpenFile);
  if (!file) raise_error(error::out_of_memory);
  // Whether the handle is a device matters to nothing the layer does.
  (void)platform::dos_get_device_info(handle);
  file->number = file_number;
  file->direction = direction;
  file->handle = handle;
  file->pending_empty = direction == Direction::writing;
  file->full_path = std::move(full_path);
  by_number[file_number] = file.get();
  if (direction == Direction::writing) write_buffers[file_number] = &file->block;
  records.push_back(std::move(file));
}

// Out of both tables, so that no write finds the file any more.
void forget_number(int file_number) {
  by_number[file_number] = nullptr;
  write_buffers[file_number] = nullptr;
}

std::unique_ptr<OpenFile> take_out(OpenFile& file) {
  forget_number(file.number);
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->get() != &file) continue;
    std::unique_ptr<OpenFile> taken = std::move(*it);
    records.erase(it);
    return taken;
  }
  return nullptr;
}

// Refills an empty buffer; false at the end of the file.
bool refill(OpenFile& file) {
  platform::DosAnswer answer =
      platform::dos_read(file.handle, file.block.bytes.data(), file_buffer_size);
  if (!answer.ok()) raise_error(denied_error());
  file.block.fill = answer.value;
  file.position = 0;
  if (file.block.fill == 0) file.data = false;
  return file.data;
}

// Taking the next byte; -1 at the end of the file or at an end mark.
int take_byte(OpenFile& file) {
  if (!file.data) return -1;
  if (file.position >= file.block.fill && !refill(file)) return -1;
  uint8_t byte = file.block.bytes[file.position++];
  if (byte == end_mark) {
    file.data = false;
    return -1;
  }
  return byte;
}

void put_back(OpenFile& file) { --file.position; }

// Writes the buffer out; a file closed by Close all is shut before an error
// is raised, so that nothing of it is left to the end of the run.
void block_write(OpenFile& file, bool closing) {
  auto fail = [&](ReportCode code) {
    if (closing) (void)platform::dos_close_file(file.handle);
    raise_error(code);
  };
  if (file.pending_empty) {
    file.pending_empty = false;
    if (!platform::dos_write(file.handle, nullptr, 0).ok()) fail(denied_error());
  }
  if (file.block.fill == 0) return;
  uint16_t waiting = file.block.fill;
  // Handed to DOS once: whatever becomes of them, they are not tried again.
  file.block.fill = 0;
  platform::DosAnswer answer = platform::dos_write(file.handle, file.block.bytes.data(), waiting);
  if (!answer.ok()) fail(denied_error());
  if (answer.value < waiting) {
    // The file leaves the open files before the error is raised, so that the
    // end of the run neither writes nor closes it a second time; one that
    // Close all is shutting has left them already.
    std::unique_ptr<OpenFile> taken = closing ? nullptr : take_out(file);
    (void)platform::dos_close_file(file.handle);
    raise_error(error::disk_full);
  }
}

void store(OpenFile& file, std::string_view bytes) {
  if (bytes.size() <= file_buffer_size - file.block.fill) [[likely]] {
    put_bytes(file.block.bytes.data() + file.block.fill, bytes);
    file.block.fill = static_cast<uint16_t>(file.block.fill + bytes.size());
    return;
  }
  while (!bytes.empty()) {
    if (file.block.fill == file_buffer_size) block_write(file, false);
    size_t n = std::min(bytes.size(), file_buffer_size - file.block.fill);
    std::memcpy(file.block.bytes.data() + file.block.fill, bytes.data(), n);
    file.block.fill = static_cast<uint16_t>(file.block.fill + n);
    bytes.remove_prefix(n);
  }
}

// Appends a run of ordinary bytes to the line within its longest length.
void append_to_line(Text& line, const uint8_t* bytes, size_t count) {
  size_t room = max_line_length - line.size();
  line.append(std::string_view(reinterpret_cast<const char*>(bytes), count < room ? count : room));
  if (count > room) raise_error(error::illegal_function_call);
}

void append_byte(Text& line, uint8_t byte) { append_to_line(line, &byte, 1); }

bool is_ordinary(uint8_t byte) {
  return byte != 0x00 && byte != line_feed && byte != carriage_return && byte != end_mark;
}

// The end of the run of ordinary bytes from begin: eight at a time while no
// byte of a word lies below 20h, where every byte that is not ordinary lies;
// in the word that has one, the lowest byte the test flags is a true one.
size_t ordinary_run_end(const OpenFile& file, size_t begin) {
  constexpr uint64_t ones = 0x0101010101010101ull;
  size_t end = begin;
  for (; end + 8 <= file.block.fill; end += 8) {
    uint64_t word;
    std::memcpy(&word, file.block.bytes.data() + end, 8);
    const uint64_t low = (word - ones * 0x20) & ~word & ones * 0x80;
    if (low == 0) continue;
    if constexpr (std::endian::native == std::endian::little)
      end += static_cast<size_t>(std::countr_zero(low)) / 8;
    break;
  }
  while (end < file.block.fill && is_ordinary(file.block.bytes[end])) ++end;
  return end;
}

OpenFile& writable_file(int file_number) {
  OpenFile& file = open_file(file_number);
  if (file.direction == Direction::reading) raise_error(error::bad_file_mode);
  return file;
}

}  // namespace

void open_for_reading(int file_number, std::string_view name) {
  std::string full_path = checked_full_path(file_number, name);
  platform::DosAnswer answer =
      platform::dos_open_file(full_path.c_str(), platform::access_code::read_only);
  if (!answer.ok()) {
    if (answer.error == platform::dos_error::path_not_found) raise_error(error::path_not_found);
    if (answer.error == platform::dos_error::access_denied) raise_error(denied_error());
    raise_error(error::file_not_found);
  }
  add_record(file_number, Direction::reading, answer.value, std::move(full_path));
}

void open_for_writing(int file_number, std::string_view name) {
  std::string full_path = checked_full_path(file_number, name);
  for (const auto& file : records)
    if (file->full_path == full_path) raise_error(error::file_already_open);
  const char* path = full_path.c_str();
  platform::DosAnswer answer = platform::dos_open_file(path, platform::access_code::write_only);
  if (!answer.ok() && answer.error == platform::dos_error::file_not_found) {
    platform::DosAnswer created = platform::dos_create_file(path, 0);
    if (!created.ok()) {
      if (created.error != platform::dos_error::access_denied) raise_error(error::too_many_files);
      bool directory_full =
          platform::dos_get_version().major < 3 ||
          platform::dos_get_extended_error().value == platform::dos_error::directory_full;
      raise_error(directory_full ? error::too_many_files : error::path_file_access_error);
    }
    (void)platform::dos_close_file(created.value);
    answer = platform::dos_open_file(path, platform::access_code::write_only);
    if (!answer.ok()) {
      if (answer.error == platform::dos_error::file_not_found) raise_error(error::file_not_found);
      if (answer.error == platform::dos_error::access_denied) raise_error(denied_error());
      raise_error(error::too_many_files);
    }
  } else if (!answer.ok()) {
    if (answer.error == platform::dos_error::path_not_found) raise_error(error::path_not_found);
    if (answer.error == platform::dos_error::access_denied) raise_error(denied_error());
    raise_error(error::too_many_files);
  }
  add_record(file_number, Direction::writing, answer.value, std::move(full_path));
}

int16_t end_test(int file_number) {
  OpenFile& file = open_file(file_number);
  if (file.direction == Direction::writing) raise_error(error::bad_file_mode);
  if (take_byte(file) < 0) return -1;
  put_back(file);
  return 0;
}

void read_line(int file_number, Text& line) {
  OpenFile& file = open_file(file_number);
  line.clear();
  // The common line: ordinary bytes and CR LF, all in the buffer. What the
  // rules below make of it, taken at once.
  if (file.data && file.position < file.block.fill) {
    const size_t end = ordinary_run_end(file, file.position);
    if (end + 1 < file.block.fill && file.block.bytes[end] == carriage_return &&
        file.block.bytes[end + 1] == line_feed) {
      append_to_line(line, file.block.bytes.data() + file.position, end - file.position);
      file.position = static_cast<uint16_t>(end + 2);
      return;
    }
  }
  int byte = take_byte(file);
  if (byte < 0) raise_error(error::input_past_end);
  while (byte >= 0) {
    if (is_ordinary(static_cast<uint8_t>(byte))) {
      // The run of ordinary bytes left in the buffer goes in at once.
      size_t begin = file.position - 1;
      size_t end = ordinary_run_end(file, file.position);
      append_to_line(line, file.block.bytes.data() + begin, end - begin);
      file.position = static_cast<uint16_t>(end);
    } else if (byte == carriage_return) {
      int next = take_byte(file);
      if (next >= 0 && next != line_feed) put_back(file);
      return;
    } else if (byte == line_feed) {
      append_byte(line, line_feed);
      for (;;) {
        byte = take_byte(file);
        if (byte != line_feed) break;
        append_byte(line, line_feed);
      }
      if (byte == carriage_return) {
        append_byte(line, carriage_return);
      } else if (byte >= 0) {
        continue;  // the byte after the run goes through the rules again
      }
    }
    byte = take_byte(file);
  }
}

Text read_line(int file_number) {
  Text line;
  read_line(file_number, line);
  return line;
}

void write(int file_number, std::string_view text, Ending ending) {
  OpenFile& file = writable_file(file_number);
  store(file, text);
  if (ending == Ending::line_end) store(file, "\r\n");
}

void check_writable(int file_number) { (void)writable_file(file_number); }

void write_quoted_through_blocks(int file_number, std::string_view literal, std::string_view quote,
                                 std::string_view text, Ending ending) {
  OpenFile& file = writable_file(file_number);
  for (std::string_view piece : {literal, quote, text, quote}) store(file, piece);
  if (ending == Ending::line_end) store(file, "\r\n");
}

void close_all() {
  while (!records.empty()) {
    std::unique_ptr<OpenFile> file = std::move(records.front());
    records.erase(records.begin());
    forget_number(file->number);
    if (file->direction == Direction::writing) {
      block_write(*file, true);
      uint32_t end = 0;
      if (!platform::dos_move_file_pointer(file->handle, platform::seek_origin::end, 0, &end)
               .ok()) {
        (void)platform::dos_close_file(file->handle);
        raise_error(denied_error());
      }
    }
    if (!platform::dos_close_file(file->handle).ok()) raise_error(denied_error());
  }
}

}  // namespace runtime
