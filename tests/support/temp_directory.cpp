#include "tests/support/temp_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace test_support {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veltmora-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = std::filesystem::canonical(pattern).string();
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Tests take the write bit from directories; removal must still succeed.
  // Links are not followed: a planted one may point out of the directory.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) ::chmod(it->path().c_str(), 0700);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDirectory::file(std::string_view relative) const {
  return relative.empty() ? path_ : path_ + "/" + std::string(relative);
}

void TempDirectory::add(const std::vector<std::string>& entries) const {
  for (const std::string& entry : entries) {
    if (entry.ends_with('/'))
      std::filesystem::create_directories(file(entry.substr(0, entry.size() - 1)));
    else
      write(entry, "");
  }
}

void TempDirectory::write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path target = file(relative);
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + target.string());
}

std::string TempDirectory::read(std::string_view relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDirectory::exists(std::string_view relative) const {
  std::error_code ignored;
  return std::filesystem::symlink_status(file(relative), ignored).type() !=
         std::filesystem::file_type::not_found;
}

void TempDirectory::set_mtime(std::string_view relative, long seconds_since_epoch) const {
  const timespec times[2] = {{seconds_since_epoch, 0}, {seconds_since_epoch, 0}};
  if (::utimensat(AT_FDCWD, file(relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set time of " + file(relative));
}

std::vector<std::string> TempDirectory::names(std::string_view relative) const {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(file(relative)))
    found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

std::map<std::string, std::string> TempDirectory::contents() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    const std::string relative = entry.path().lexically_relative(path_).string();
    if (entry.is_directory())
      found[relative + "/"] = "";
    else
      found[relative] = read(relative);
  }
  return found;
}

std::string TempDirectory::dos_root() const {
  std::string dos = "C:" + path_;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

}  // namespace test_support
