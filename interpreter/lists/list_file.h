#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltmora::cmd {

// Which file a name stood for when it was checked; a rename only goes ahead
// while the name still holds this file. On Linux the device and the inode,
// on Windows the volume's serial number and the file index.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

}  // namespace veltmora::cmd

// Files are looked up by their identity in the check, the run and the undo.
template <>
struct std::hash<veltmora::cmd::FileIdentity> {
  std::size_t operator()(const veltmora::cmd::FileIdentity& identity) const noexcept {
    return std::hash<std::uint64_t>()(identity.inode * 0x9E3779B97F4A7C15ULL ^ identity.device);
  }
};

namespace veltmora::cmd {

struct ListRename {
  std::size_t line = 0;     // counted from 1
  std::string_view source;  // a bare name in the current directory, or a DOS path
  std::string_view target;  // a name only
};

struct ListProblem {
  std::size_t line = 0;
  std::string message;  // already printable
};

struct RenameList {
  bool undo = false;  // an undo list: steps carried out in their order, as far as they were done
  std::vector<ListRename> renames;
  // Undo lists only, beside the renames: the file each step moved. Other
  // lists are long and keep none.
  std::vector<FileIdentity> identities;
  std::vector<ListProblem> problems;
  // What the names point into: the text the list was read from, or for a
  // single command its two names; one block, never moved, rather than two
  // strings a line.
  std::unique_ptr<char[]> names;
};

// The first line of every undo list; it tells the runner how to read the rest.
inline constexpr std::string_view undo_list_marker = "rem veltmora-cmd Rückgängig-Liste";

// Pure: reads the bytes of a list file. Lines end in LF or CR LF, 1Ah ends
// the file. A rename whose two names are the same bytes is left out.
RenameList read_rename_list(std::string_view bytes);
// The same, keeping the `size` bytes of `text` for the names to point into
// rather than copying them.
RenameList read_rename_list(std::unique_ptr<char[]> text, std::size_t size);

// The lines of a list file's bytes in turn: LF or CR LF ends a line, the end
// mark 1Ah ends the file.
class ListLines {
 public:
  explicit ListLines(std::string_view bytes) : bytes_(bytes.substr(0, bytes.find('\x1A'))) {}

  // The next line without its ending, or empty at the end of the bytes.
  std::optional<std::string_view> next();
  std::size_t number() const { return number_; }  // of the line last given, from 1

 private:
  std::string_view bytes_;
  std::size_t number_ = 0;
};

// What a line asks for: the line after blanks and an optional '@', or empty
// for a line that does nothing (blank, `rem`, `::`, `echo off`).
std::string_view line_command(std::string_view line);

// Whether a line's command is `ren` or `rename`, in any case.
bool is_rename_command(std::string_view command);

// One line of the form `ren A B`, as after /C. Empty when the line is not a
// ren or rename command at all, so that it goes to the dir command instead.
std::optional<RenameList> read_rename_command(std::string_view text);

}  // namespace veltmora::cmd
