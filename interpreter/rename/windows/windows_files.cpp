/*
 * Wraps the Win32 file calls so that a failure comes back as a Win32 error code, which errno_of
 * can then turn into an errno value for error_text. Listing, identify and move_same_file all build
 * a FileIdentity from the volume serial number and the file number, so an identity taken by one
 * can be compared with one taken by another. Handles close with their scope, except the one
 * lock_directory keeps open.
 */
#include "interpreter/rename/windows/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace veltmora::cmd::windows {
namespace {

// Owns one handle. Copying is deleted because two copies would both close it.
// INVALID_HANDLE_VALUE, what CreateFileW returns on failure, is the one value not closed.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

}  // namespace

// For failures only: 0 is no case here and would become EIO, as does every code not listed, such
// as the ERROR_INVALID_DATA of move_same_file.
int errno_of(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return ENOENT;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: return EOPNOTSUPP;
    default: return EIO;
  }
}

std::string utf8_of(std::wstring_view text) {
  // WideCharToMultiByte fails on a length of 0, so empty text is answered here. Otherwise the
  // first call measures and the second fills: L"ä" is one unit but two bytes.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::optional<std::wstring> wide_in(unsigned code_page, std::string_view bytes) {
  // Without this, empty input would give size 0 below and count as undecodable.
  if (bytes.empty()) return std::wstring();
  const int size = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(),
                                       static_cast<int>(bytes.size()), nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                      text.data(), size);
  return text;
}

std::optional<std::vector<DirectoryEntry>> directory_entries(const std::wstring& directory,
                                                             unsigned long& error) {
  const Handle listed(CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!listed.valid() || !GetFileInformationByHandle(listed.get(), &information)) {
    // Read before anything else runs: the destructor's CloseHandle could change the last error.
    error = GetLastError();
    return std::nullopt;
  }
  // The whole directory with each entry's file number: the check needs no
  // opening of each file. No name is ever a pattern here.
  std::vector<DirectoryEntry> entries;
  std::vector<std::uint64_t> buffer(std::size_t{1} << 13);  // 64 KiB, 8-byte aligned
  // The first call starts the scan, later ones go on where the buffer ended. Keeping the restart
  // class would deliver the first entries again and again.
  FILE_INFO_BY_HANDLE_CLASS pass = FileIdBothDirectoryRestartInfo;
  while (GetFileInformationByHandleEx(listed.get(), pass, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
    pass = FileIdBothDirectoryInfo;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
      // FileNameLength counts bytes and the name has no terminator: 10 bytes are 5 units.
      const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..")
        entries.push_back({std::wstring(name),
                           {information.dwVolumeSerialNumber,
                            static_cast<std::uint64_t>(entry->FileId.QuadPart)}});
      // The offset counts from this entry, not from the start of the buffer; 0 marks the last
      // entry in it.
      if (entry->NextEntryOffset == 0) break;
      bytes += entry->NextEntryOffset;
    }
  }
  // Any failure ends the loop, but only ERROR_NO_MORE_FILES means the listing is complete;
  // otherwise the entries read so far are dropped. On success `error` still holds that code, so
  // callers must test the optional.
  error = GetLastError();
  if (error != ERROR_NO_MORE_FILES) return std::nullopt;
  return entries;
}

std::optional<Identified> identify(const std::wstring& path, unsigned long& error) {
  const Handle file(CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &information)) {
    error = GetLastError();
    return std::nullopt;
  }
  Identified identified;
  identified.identity.device = information.dwVolumeSerialNumber;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32. High 1 and low 2 give
  // 0x100000002.
  identified.identity.inode =
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
  identified.directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // A symbolic link to a file is neither regular nor a directory; a link to a directory carries
  // the directory attribute and so still counts as one.
  identified.regular =
      !identified.directory && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  return identified;
}

unsigned long move_no_replace(const std::wstring& from, const std::wstring& to) {
  // Without MOVEFILE_COPY_ALLOWED a move to another volume fails with ERROR_NOT_SAME_DEVICE
  // instead of becoming a copy.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return GetLastError();
}

unsigned long move_same_file(const std::wstring& from, const std::wstring& to,
                             const FileIdentity& identity) {
  // Renaming through a handle needs DELETE access on it. The reparse flag makes a link itself the
  // file that is checked and moved.
  const Handle file(
      CreateFileW(from.c_str(), DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!file.valid() || !GetFileInformationByHandle(file.get(), &information)) return GetLastError();
  const FileIdentity now{
      information.dwVolumeSerialNumber,
      (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow};
  if (now != identity) return ERROR_INVALID_DATA;
  // FILE_RENAME_INFO ends in the name, so it is laid out in a buffer of its size.
  const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + (to.size() + 1) * sizeof(wchar_t);
  // Rounded up to whole 8-byte elements, which also align the HANDLE inside. With the name at
  // offset 20, five units need 20 + 12 = 32 bytes, so 4 elements. The zero fill supplies the
  // terminator, which FileNameLength leaves out.
  std::vector<std::uint64_t> buffer((size + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = FALSE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
  std::copy(to.begin(), to.end(), static_cast<wchar_t*>(rename->FileName));
  if (!SetFileInformationByHandle(file.get(), FileRenameInfo, rename, static_cast<DWORD>(size)))
    return GetLastError();
  return 0;
}

unsigned long write_new_file(const std::wstring& path, std::string_view bytes) {
  unsigned long error = 0;
  {
    const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    // Returns before the deletion below, so a file that already existed at `path` is not removed.
    if (!file.valid()) return GetLastError();
    std::size_t done = 0;
    while (done < bytes.size() && error == 0) {
      // Pieces of 16 MiB keep the length within a DWORD: 40 MiB go out as 16, 16 and 8.
      constexpr std::size_t piece = std::size_t{1} << 24;
      const DWORD wanted = static_cast<DWORD>(std::min(piece, bytes.size() - done));
      DWORD written = 0;
      if (!WriteFile(file.get(), bytes.data() + done, wanted, &written, nullptr) || written == 0)
        error = GetLastError();
      done += written;
    }
    if (error == 0 && !FlushFileBuffers(file.get())) error = GetLastError();
  }
  // Only after the block has closed the handle: it was opened without sharing, so deleting by path
  // while it was open would fail.
  if (error != 0) DeleteFileW(path.c_str());
  return error;
}

DirectoryLock lock_directory(const std::wstring& directory) {
  // Left open on purpose: the lock lasts as long as the run.
  HANDLE held = CreateFileW(directory.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (held != INVALID_HANDLE_VALUE) return DirectoryLock::held;
  return GetLastError() == ERROR_SHARING_VIOLATION ? DirectoryLock::held_elsewhere
                                                   : DirectoryLock::not_lockable;
}

}  // namespace veltmora::cmd::windows
