#include "runtime/name_preparation.h"

#include <vector>

#include "common/names/ascii_case.h"
#include "platform/api/dos_files.h"
#include "runtime/raise_error.h"

namespace runtime {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_forbidden(unsigned char c) {
  if (c < 0x20) return true;
  switch (c) {
    case '*':
    case '?':
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|': return true;
    default: return false;
  }
}

// The bytes of the name itself, its drive apart: no forbidden byte, and no
// part that holds two dots or begins with a dot but "." and "..".
bool is_acceptable(std::string_view rest) {
  for (char c : rest)
    if (is_forbidden(static_cast<unsigned char>(c))) return false;
  size_t begin = 0;
  while (begin <= rest.size()) {
    size_t end = begin;
    while (end < rest.size() && !is_separator(rest[end])) ++end;
    std::string_view part = rest.substr(begin, end - begin);
    if (part != "." && part != "..") {
      if (!part.empty() && part.front() == '.') return false;
      if (part.find('.') != part.rfind('.')) return false;
    }
    begin = end + 1;
  }
  return true;
}

// "C:\A\.\B\..\C" becomes "C:\A\C"; ".." at the root stays at the root.
std::string resolve_dots(std::string_view path) {
  std::string_view drive = path.substr(0, 3);
  std::vector<std::string_view> parts;
  size_t begin = 3;
  while (begin <= path.size()) {
    size_t end = path.find('\\', begin);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(begin, end - begin);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    begin = end + 1;
  }
  std::string result(drive);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '\\';
    result.append(parts[i]);
  }
  return result;
}

}  // namespace

std::string prepare_name(std::string_view name) {
  if (name.empty()) raise_error(error::bad_file_name_or_number);
  char drive;
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':') {
    drive = names::fold_upper(name[0]);
    rest.remove_prefix(2);
  } else {
    drive = static_cast<char>('A' + platform::dos_get_current_drive());
  }
  std::string path{drive, ':', '\\'};
  if (rest.empty() || !is_separator(rest.front())) {
    char directory[platform::current_directory_room];
    uint8_t drive_number = static_cast<uint8_t>(drive - 'A' + 1);
    if (drive < 'A' || drive > 'Z' ||
        !platform::dos_get_current_directory(drive_number, directory).ok())
      raise_error(error::device_unavailable);
    path += directory;
    if (path.back() != '\\') path += '\\';
  }
  for (char c : rest) path += c == '/' ? '\\' : names::fold_upper(c);
  if (!is_acceptable(rest)) raise_error(error::bad_file_name);
  return resolve_dots(path);
}

}  // namespace runtime
