#include "temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace veltmora::cmd::testing {

TempTree::TempTree() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "veltmora-cmd-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = std::filesystem::canonical(pattern);
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Give directories back their write bit so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempTree::path(std::string_view relative) const {
  return relative.empty() ? root_ : root_ / std::string(relative);
}

void TempTree::add(const std::vector<std::string>& entries) const {
  for (const std::string& entry : entries) {
    if (entry.ends_with('/'))
      std::filesystem::create_directories(path(entry.substr(0, entry.size() - 1)));
    else
      write(entry, "");
  }
}

void TempTree::write(std::string_view relative, std::string_view content) const {
  const auto file = path(relative);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string TempTree::read(std::string_view relative) const {
  std::ifstream in(path(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path(relative).string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempTree::exists(std::string_view relative) const {
  std::error_code ignored;
  return std::filesystem::symlink_status(path(relative), ignored).type() !=
         std::filesystem::file_type::not_found;
}

void TempTree::set_mtime(std::string_view relative, long seconds_since_epoch) const {
  const timespec times[2] = {{seconds_since_epoch, 0}, {seconds_since_epoch, 0}};
  if (::utimensat(AT_FDCWD, path(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set time of " + path(relative).string());
}

std::vector<std::string> TempTree::names(std::string_view relative) const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(path(relative)))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

std::map<std::string, std::string> TempTree::contents() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
    const std::string relative = entry.path().lexically_relative(root_).string();
    if (entry.is_directory())
      found[relative + "/"] = "";
    else
      found[relative] = read(relative);
  }
  return found;
}

std::string TempTree::dos_root() const {
  std::string dos = "C:" + root_.string();
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  return joined;
}

}  // namespace veltmora::cmd::testing
