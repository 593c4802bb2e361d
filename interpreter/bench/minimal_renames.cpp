// The baselines for veltmora-cmd's renames, in plain C. Reads the pairs
// "INODE\tOLD\tNEW\n" whole and renames each OLD to NEW in the current
// directory with renameat2, without replacing, and nothing around it.
// With --kept it also keeps the promises that veltmora-cmd keeps beside
// the renames: an undo list of every pair backwards, tagged with its file
// and as long as veltmora-cmd's, written in one piece to minimal.und and
// flushed with its directory before the first rename; and before each
// rename an fstatat that the name still holds the file (its inode).
//
//   veltmora-cmd-minimal-renames [--kept] PAIRS
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

struct pair {
  unsigned long long inode;
  const char* old_name;
  const char* new_name;
};

static char* read_whole(const char* path, size_t* size) {
  const int fd = open(path, O_RDONLY);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) return nullptr;
  *size = (size_t)info.st_size;
  char* text = (char*)malloc(*size + 1);
  if (text == nullptr || read(fd, text, *size) != (ssize_t)*size) return nullptr;
  close(fd);
  text[*size] = '\0';
  return text;
}

// The pairs cut out of `text` in place.
static struct pair* pairs_of(char* text, size_t size, size_t* count) {
  size_t room = 1024;
  *count = 0;
  struct pair* pairs = (struct pair*)calloc(room, sizeof *pairs);
  for (char* at = text; pairs != nullptr && at < text + size;) {
    char* first_tab = strchr(at, '\t');
    char* second_tab = first_tab == nullptr ? nullptr : strchr(first_tab + 1, '\t');
    char* end = second_tab == nullptr ? nullptr : strchr(second_tab + 1, '\n');
    if (end == nullptr) return nullptr;
    *first_tab = *second_tab = *end = '\0';
    if (*count == room) pairs = (struct pair*)realloc(pairs, (room *= 2) * sizeof *pairs);
    if (pairs == nullptr) return nullptr;
    pairs[(*count)++] = (struct pair){strtoull(at, nullptr, 10), first_tab + 1, second_tab + 1};
    at = end + 1;
  }
  return pairs;
}

// Backwards, each pair reversed under a line naming its file, the new name
// with the directory's DOS path before it, as veltmora-cmd writes it.
static int write_undo_list(const struct pair* pairs, size_t count) {
  struct stat directory;
  char cwd[4096];
  if (stat(".", &directory) != 0 || getcwd(cwd, sizeof cwd) == nullptr) return 0;
  for (char* c = cwd; *c != '\0'; ++c)
    if (*c == '/') *c = '\\';
  size_t room = 128;
  for (size_t i = 0; i < count; ++i)
    room += 64 + strlen(cwd) + strlen(pairs[i].old_name) + strlen(pairs[i].new_name);
  char* text = (char*)malloc(room);
  if (text == nullptr) return 0;
  size_t size = (size_t)snprintf(text, room, "rem veltmora-cmd undo list\r\n");
  for (size_t i = count; i-- > 0;)
    size += (size_t)snprintf(text + size, room - size,
                             "rem Datei %llu:%llu\r\nren \"C:%s\\%s\" \"%s\"\r\n",
                             (unsigned long long)directory.st_dev, pairs[i].inode, cwd,
                             pairs[i].new_name, pairs[i].old_name);
  const int fd = open("minimal.und", O_WRONLY | O_CREAT | O_EXCL, 0600);
  const int directory_fd = open(".", O_RDONLY | O_DIRECTORY);
  const int written = fd >= 0 && directory_fd >= 0 && write(fd, text, size) == (ssize_t)size &&
                      fsync(fd) == 0 && fsync(directory_fd) == 0;
  close(fd);
  close(directory_fd);
  free(text);
  return written;
}

int main(int argc, char** argv) {
  const int kept = argc == 3 && strcmp(argv[1], "--kept") == 0;
  if (argc != 2 + kept) return 2;
  size_t size = 0, count = 0;
  char* text = read_whole(argv[1 + kept], &size);
  struct pair* pairs = text == nullptr ? nullptr : pairs_of(text, size, &count);
  if (pairs == nullptr) return 2;
  if (kept && !write_undo_list(pairs, count)) {
    perror("minimal.und");
    return 1;
  }
  for (size_t i = 0; i < count; ++i) {
    struct stat info;
    if (kept && (fstatat(AT_FDCWD, pairs[i].old_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                 info.st_ino != pairs[i].inode)) {
      fprintf(stderr, "%s: not the file listed\n", pairs[i].old_name);
      return 1;
    }
    if (renameat2(AT_FDCWD, pairs[i].old_name, AT_FDCWD, pairs[i].new_name, RENAME_NOREPLACE) !=
        0) {
      perror(pairs[i].old_name);
      return 1;
    }
  }
  return 0;
}
