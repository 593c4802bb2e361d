/* The least a bare, sorted listing takes: the current directory read with
 * getdents64 into 1 MiB blocks, every name copied once into one growing
 * block, the names sorted by pointer, the lines written 256 KiB at a time.
 *
 *   veltmora-lister-minimal OUTPUT
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "interpreter/bench/getdents_names.h"

static int by_bytes(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int dir = open(".", O_RDONLY | O_DIRECTORY);
  if (dir < 0) return 1;
  static char block[1 << 20];
  size_t room = 1 << 20, used = 0, count = 0, slots = 1 << 14;
  char* names = malloc(room);
  size_t* offsets = malloc(slots * sizeof *offsets);
  if (!names || !offsets) return 1;
  struct getdents_names listing = {dir, block, sizeof block, 0, 0};
  for (const char* name; (name = next_name(&listing)) != NULL;) {
    size_t length = strlen(name) + 1;
    if (used + length > room) names = realloc(names, room *= 2);
    if (count == slots) offsets = realloc(offsets, (slots *= 2) * sizeof *offsets);
    if (!names || !offsets) return 1;
    memcpy(names + used, name, length);
    offsets[count++] = used;
    used += length;
  }
  if (listing.got < 0) return 1;
  close(dir);
  /* The offsets become pointers in place, now that the block stays put. */
  char** sorted = (char**)offsets;
  for (size_t i = 0; i < count; ++i) sorted[i] = names + offsets[i];
  qsort(sorted, count, sizeof *sorted, by_bytes);

  int out = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 1;
  size_t fill = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t length = strlen(sorted[i]);
    if (fill + length + 2 > sizeof block) {
      if (write(out, block, fill) != (ssize_t)fill) return 1;
      fill = 0;
    }
    memcpy(block + fill, sorted[i], length);
    memcpy(block + fill + length, "\r\n", 2);
    fill += length + 2;
  }
  if (fill > 0 && write(out, block, fill) != (ssize_t)fill) return 1;
  return close(out) == 0 ? 0 : 1;
}
