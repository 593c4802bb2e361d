// DOS's file services on Win32: DOS names are Windows names, in the DOS
// code page, and the drive letters are the real ones.
#include "platform/api/dos_files.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "common/names/ascii_case.h"
#include "platform/api/directory_lock.h"
#include "platform/api/file_stamp.h"
#include "platform/pc/extended_error.h"
#include "platform/windows/code_page.h"
#include "platform/windows/handle_table.h"
#include "platform/windows/win32_errors.h"

namespace platform {

namespace {

using windows::WindowsHandle;

DosAnswer failed(bool writing) {
  return DosAnswer::failure(windows::dos_error_for_win32(GetLastError(), writing));
}

uint8_t drive_of(const std::wstring& path) {
  if (path.size() < 2 || path[1] != L':') return 2;
  wchar_t letter = path[0] & ~0x20;
  return letter >= L'A' && letter <= L'Z' ? static_cast<uint8_t>(letter - L'A') : 2;
}

// The directory as DOS shows it, without "X:\": in the code page, or as its
// short name where a character of it has no byte there.
std::optional<std::string> dos_spelling_of(const std::wstring& directory) {
  if (directory.size() < 3 || directory[1] != L':') return std::nullopt;
  if (auto bytes = windows::bytes_of(directory.substr(3))) return bytes;
  std::wstring short_name(directory.size() + 1, L'\0');
  DWORD n = GetShortPathNameW(directory.c_str(), short_name.data(),
                              static_cast<DWORD>(short_name.size()));
  if (n == 0 || n >= short_name.size() || n < 3) return std::nullopt;
  short_name.resize(n);
  return windows::bytes_of(short_name.substr(3));
}

// A name that does not exist yet is created with its last part in lower
// case, as the work files are named; an existing file keeps its spelling.
std::wstring name_to_create(const char* name) {
  std::wstring path = windows::wide_of(name);
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return path;
  std::string_view bytes(name);
  size_t last = bytes.find_last_of("\\/:");
  size_t part = last == std::string_view::npos ? 0 : last + 1;
  return windows::wide_of(std::string(bytes.substr(0, part)) +
                          names::to_lower_ascii(bytes.substr(part)));
}

// A file opened by name must be a file on a disk: a device name (CON, NUL,
// a port) is refused, so nothing is written to a device by a file's name.
DosAnswer give_handle(HANDLE file) {
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return refused(dos_error::access_denied);
  }
  uint16_t number = 0;
  if (!windows::take_free_handle(file, &number)) {
    CloseHandle(file);
    return refused(dos_error::too_many_open_files);
  }
  return DosAnswer::success(number);
}

constexpr DWORD shared = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

uint8_t dos_get_current_drive() {
  std::error_code error;
  return drive_of(std::filesystem::current_path(error).wstring());
}

DosAnswer dos_get_current_directory(uint8_t drive, char* buffer) {
  std::error_code error;
  std::wstring here = std::filesystem::current_path(error).wstring();
  uint8_t current = drive_of(here);
  uint8_t asked = drive == 0 ? current : static_cast<uint8_t>(drive - 1);
  if (asked >= 26) return refused(dos_error::invalid_drive);
  std::wstring directory = here;
  if (asked != current) {
    std::wstring root{static_cast<wchar_t>(L'A' + asked), L':', L'\\'};
    if (GetDriveTypeW(root.c_str()) == DRIVE_NO_ROOT_DIR) return refused(dos_error::invalid_drive);
    // The drive's own current directory, as cmd keeps it for each drive.
    std::wstring full(MAX_PATH, L'\0');
    DWORD n = GetFullPathNameW(root.substr(0, 2).c_str(), static_cast<DWORD>(full.size()),
                               full.data(), nullptr);
    if (n == 0 || n >= full.size()) return refused(dos_error::invalid_drive);
    full.resize(n);
    directory = full;
  }
  std::optional<std::string> spelled = dos_spelling_of(directory);
  if (!spelled || spelled->size() >= current_directory_room)
    return refused(dos_error::invalid_drive);
  while (!spelled->empty() && spelled->back() == '\\') spelled->pop_back();
  std::memcpy(buffer, spelled->c_str(), spelled->size() + 1);
  return DosAnswer::success(0x0100);
}

DosAnswer dos_create_file(const char* name, uint16_t attributes) {
  std::wstring path = name_to_create(name);
  DWORD found = GetFileAttributesW(path.c_str());
  if (found != INVALID_FILE_ATTRIBUTES &&
      (found & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return refused(dos_error::access_denied);
  DWORD made = (attributes & 0x01) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shared, nullptr,
                            CREATE_ALWAYS, made, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(true);
  return give_handle(file);
}

DosAnswer dos_open_file(const char* name, uint8_t access_mode) {
  DWORD access = 0;
  switch (access_mode & 0x07) {
    case access_code::read_only: access = GENERIC_READ; break;
    case access_code::write_only: access = GENERIC_WRITE; break;
    case access_code::read_write: access = GENERIC_READ | GENERIC_WRITE; break;
    default: return refused(dos_error::invalid_access_code);
  }
  bool writing = access != GENERIC_READ;
  std::wstring path = windows::wide_of(name);
  DWORD found = GetFileAttributesW(path.c_str());
  if (found != INVALID_FILE_ATTRIBUTES) {
    if (found & FILE_ATTRIBUTE_DIRECTORY) return refused(dos_error::access_denied);
    // A read-only file is refused for writing, as DOS refuses it.
    if (writing && (found & FILE_ATTRIBUTE_READONLY)) return refused(dos_error::access_denied);
  }
  HANDLE file = CreateFileW(path.c_str(), access, shared, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failed(writing);
  return give_handle(file);
}

// The current directory held open, until the process ends, with the right
// to add a file to it, which the opening does not share: a second run's
// opening is a sharing violation. Every process that stands in the directory
// or lists it shares that right, so cmd and its dir go on. Where the
// directory cannot be opened so, the run goes on unlocked.
bool lock_current_directory() {
  HANDLE directory = CreateFileW(L".", FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  return directory != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION;
}

FileStamp file_stamp(const char* name) {
  FileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(windows::wide_of(name).c_str(), GetFileExInfoStandard, &data))
    return stamp;
  auto ticks = [](FILETIME t) {
    return static_cast<int64_t>((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime);
  };
  stamp.exists = true;
  // Windows keeps no inode change time: a file made anew has a new creation time.
  stamp.file = static_cast<uint64_t>(ticks(data.ftCreationTime));
  stamp.modified_ns = ticks(data.ftLastWriteTime) * 100;
  stamp.size = static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
  return stamp;
}

DosAnswer dos_close_file(uint16_t handle) {
  if (!windows::find_handle(handle)) return refused(dos_error::invalid_handle);
  WindowsHandle h = windows::release_handle(handle);
  if (!h.named || CloseHandle(h.handle)) return DosAnswer::success(0);
  // What a close cannot write out is a write fault, whatever the cause.
  return DosAnswer::failure(windows::dos_error_for_win32(ERROR_WRITE_FAULT, true));
}

DosAnswer dos_read(uint16_t handle, uint8_t* buffer, uint16_t count) {
  WindowsHandle* h = windows::find_handle(handle);
  if (!h) return refused(dos_error::invalid_handle);
  // The keyboard reader owns the console; it gives no file bytes.
  if (h->console) return DosAnswer::success(0);
  DWORD n = 0;
  if (ReadFile(h->handle, buffer, count, &n, nullptr))
    return DosAnswer::success(static_cast<uint16_t>(n));
  DWORD error = GetLastError();
  // The writer of a pipe has gone: the end of the file.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return DosAnswer::success(0);
  return DosAnswer::failure(h->named ? windows::dos_error_for_win32(error, false)
                                     : refused(dos_error::access_denied).error);
}

DosAnswer dos_move_file_pointer(uint16_t handle, uint8_t origin, int32_t offset,
                                uint32_t* position) {
  WindowsHandle* h = windows::find_handle(handle);
  if (!h) return refused(dos_error::invalid_handle);
  if (origin > seek_origin::end) return refused(dos_error::invalid_function);
  DWORD method = origin == seek_origin::start     ? FILE_BEGIN
                 : origin == seek_origin::current ? FILE_CURRENT
                                                  : FILE_END;
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  LARGE_INTEGER at{};
  if (GetFileType(h->handle) != FILE_TYPE_DISK) return refused(dos_error::invalid_function);
  if (!SetFilePointerEx(h->handle, distance, &at, method)) {
    DWORD error = GetLastError();
    return error == ERROR_NEGATIVE_SEEK || error == ERROR_INVALID_PARAMETER
               ? refused(dos_error::invalid_function)
               : DosAnswer::failure(windows::dos_error_for_win32(error, true));
  }
  if (position) *position = static_cast<uint32_t>(at.QuadPart);
  return DosAnswer::success(static_cast<uint16_t>(at.QuadPart & 0xFFFF));
}

}  // namespace platform
