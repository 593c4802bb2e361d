#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/lists/list_file.h"

// The Win32 calls the Windows list runner makes, every name in UTF-16.
namespace veltmora::cmd::windows {

// A Win32 error code as the errno value whose German text says the same,
// for error_text.
int errno_of(unsigned long error);

std::string utf8_of(std::wstring_view text);
// The bytes read in `code_page`; none when a byte sequence has no character there.
std::optional<std::wstring> wide_in(unsigned code_page, std::string_view bytes);

struct DirectoryEntry {
  std::wstring name;
  // The file it names, as identify() tells it, read with the name; the
  // inode part is 0 where the file system does not tell file numbers.
  FileIdentity identity;
};

// The entries of `directory` (without "." and ".."), read in one pass, or
// none with the error.
std::optional<std::vector<DirectoryEntry>> directory_entries(const std::wstring& directory,
                                                             unsigned long& error);

struct Identified {
  FileIdentity identity;
  bool directory = false;
  bool regular = false;
};

// The file at `path` itself (a link is never followed): the volume's serial
// number and the file index. None with the error when it cannot be opened.
std::optional<Identified> identify(const std::wstring& path, unsigned long& error);

// MoveFileEx without MOVEFILE_REPLACE_EXISTING: 0 or the error; an existing
// `to` gives ERROR_ALREADY_EXISTS or ERROR_FILE_EXISTS and is left alone.
unsigned long move_no_replace(const std::wstring& from, const std::wstring& to);

// The same rename through one handle of the file, taken only while `from`
// still holds `identity`: the file checked is the file moved, with nothing
// in between. ERROR_FILE_NOT_FOUND when `from` is gone, and ERROR_INVALID_DATA
// (nothing moved) when it holds another file.
unsigned long move_same_file(const std::wstring& from, const std::wstring& to,
                             const FileIdentity& identity);

// Writes `bytes` in full to a new file at `path` and flushes it to the disk;
// an existing file is never opened (ERROR_FILE_EXISTS). 0 or the error; a
// file that could not be written whole is removed again.
unsigned long write_new_file(const std::wstring& path, std::string_view bytes);

// Holds `directory` open with the right to add a file to it, which the
// opening does not share, as the Windows generator does: a second run's
// opening is a sharing violation. Released when the process ends.
enum class DirectoryLock { held, held_elsewhere, not_lockable };
DirectoryLock lock_directory(const std::wstring& directory);

}  // namespace veltmora::cmd::windows
