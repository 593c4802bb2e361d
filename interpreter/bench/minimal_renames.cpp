// The baseline for veltmora-cmd's renames: the same renameat2 calls with
// nothing around them, in plain C. Reads "old\tnew\n" pairs and renames each
// in the current directory, without replacing.
//
//   veltmora-cmd-minimal-renames PAIRS
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* pairs = fopen(argv[1], "r");
  if (pairs == nullptr) return 2;
  char line[4096];
  while (fgets(line, sizeof line, pairs) != nullptr) {
    char* tab = strchr(line, '\t');
    char* end = strchr(line, '\n');
    if (tab == nullptr || end == nullptr) return 2;
    *tab = '\0';
    *end = '\0';
    if (renameat2(AT_FDCWD, line, AT_FDCWD, tab + 1, RENAME_NOREPLACE) != 0) {
      perror(line);
      return 1;
    }
  }
  fclose(pairs);
  return 0;
}
