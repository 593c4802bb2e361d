// A name looked for in vain is answered from the names kept of the
// directory: whatever has come into it since must still be found.
#include "common/names/case_blind_lookup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/names/ascii_case.h"
#include "common/names/directory_name_cache.h"
#include "tests/support/temp_directory.h"

namespace names {
namespace {

using test_support::TempDirectory;

bool make_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  return fd >= 0 && ::close(fd) == 0;
}

// Fills dir up to the size from which the names of a directory are kept.
void make_large(const std::string& dir) {
  struct stat info {};
  for (int i = 0; ::stat(dir.c_str(), &info) == 0 && info.st_size < watched_directory_bytes; ++i)
    ASSERT_TRUE(make_file(dir + "/fill" + std::to_string(i)));
}

std::string to_upper(std::string name) {
  for (char& c : name) c = fold_upper(c);
  return name;
}

// The exit status of body run in a child made by fork alone.
int in_child(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body() ? 0 : 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(CaseBlindLookup, WhatComesIntoTheDirectoryAfterAMissIsFound) {
  struct Case {
    const char* what;
    // Leaves root/parent/dir holding name; true when that worked.
    std::function<bool(const TempDirectory& root, const std::string& name)> change;
  };
  const std::vector<Case> cases = {
      {"created by another process, which looks itself",
       [](const TempDirectory& root, const std::string& name) {
         const std::string dir = root.file("parent/dir");
         const std::string looked_for = to_upper(name);
         return in_child([&] {
                  return find_spelling(dir, looked_for) == std::nullopt &&
                         make_file(dir + "/" + name) && find_spelling(dir, looked_for) == name;
                }) == 0;
       }},
      {"renamed in from another directory",
       [](const TempDirectory& root, const std::string& name) {
         return make_file(root.file(name)) &&
                std::rename(root.file(name).c_str(), root.file("parent/dir/" + name).c_str()) == 0;
       }},
      {"the directory replaced by another",
       [](const TempDirectory& root, const std::string& name) {
         return std::rename(root.file("parent/dir").c_str(), root.file("old").c_str()) == 0 &&
                ::mkdir(root.file("parent/dir").c_str(), 0755) == 0 &&
                make_file(root.file("parent/dir/" + name));
       }},
      {"the directory removed and made again, perhaps under its old inode number",
       [](const TempDirectory& root, const std::string& name) {
         return std::filesystem::remove_all(root.file("parent/dir")) > 0 &&
                ::mkdir(root.file("parent/dir").c_str(), 0755) == 0 &&
                make_file(root.file("parent/dir/" + name));
       }},
      {"its parent replaced by another",
       [](const TempDirectory& root, const std::string& name) {
         return std::rename(root.file("parent").c_str(), root.file("old").c_str()) == 0 &&
                ::mkdir(root.file("parent").c_str(), 0755) == 0 &&
                ::mkdir(root.file("parent/dir").c_str(), 0755) == 0 &&
                make_file(root.file("parent/dir/" + name));
       }},
  };
  // A short name's spellings are each looked up; a long one's, too many for
  // that, are answered from the names kept.
  for (const std::string name : {"Name.txt", "A_much_longer_Name.text"}) {
    for (const Case& c : cases) {
      TempDirectory root;
      root.add({"parent/dir/other.txt"});
      const std::string dir = root.file("parent/dir");
      make_large(dir);
      EXPECT_EQ(find_spelling(dir, to_upper(name)), std::nullopt) << c.what << ", " << name;
      EXPECT_EQ(find_spelling(dir, to_upper(name)), std::nullopt) << c.what << ", " << name;
      ASSERT_TRUE(c.change(root, name)) << c.what << ", " << name;
      EXPECT_EQ(find_spelling(dir, to_upper(name)), name) << c.what << ", " << name;
    }
  }
}

TEST(CaseBlindLookup, AShortNameInALargeDirectoryFindsTheFirstSpellingInByteOrder) {
  struct Case {
    std::vector<std::string> there;
    const char* looked_for;
    std::optional<std::string> found;
  };
  const std::vector<Case> cases = {
      {{"aB.c", "Ab.C", "ab.C"}, "ab.c", "Ab.C"}, {{"aB.c", "AB.c"}, "ab.c", "AB.c"},
      {{"aB.C", "Ab.c"}, "AB.C", "Ab.c"},         {{"x1-Y"}, "X1-y", "x1-Y"},
      {{"other"}, "ab.c", std::nullopt},
  };
  for (const Case& c : cases) {
    TempDirectory dir;
    dir.add(c.there);
    make_large(dir.path());
    EXPECT_EQ(find_spelling(dir.path(), c.looked_for), c.found) << c.looked_for;
  }
}

TEST(CaseBlindLookup, MissesInARowFindNothingAmongLookUpsThatFind) {
  TempDirectory first;
  TempDirectory second;
  for (int i = 0; i < 200; ++i) {
    first.add({"File" + std::to_string(i) + ".txt"});
    second.add({"Other" + std::to_string(i) + ".txt"});
  }
  first.add({"twiN.txt", "Twin.TXT"});
  make_large(first.path());
  for (int i = 0; i < 1000; ++i) {
    const std::string missing = "FILE" + std::to_string(i) + ".TXTX";
    ASSERT_EQ(find_spelling(first.path(), missing), std::nullopt) << missing;
    if (i % 100 != 0) continue;
    // A twin, and another directory, between the misses.
    EXPECT_EQ(find_spelling(first.path(), "TWIN.TXT"), "Twin.TXT");
    EXPECT_EQ(find_spelling(second.path(), "OTHER7.TXT"), "Other7.txt");
  }
}

}  // namespace
}  // namespace names
