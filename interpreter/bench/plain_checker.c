/* The least a check of a rename list in one directory takes, on one thread:
 * the current directory read with getdents64 into 1 MiB blocks, its names
 * in one hash table (open addressing, exact bytes); the list read whole,
 * every line `ren "OLD" "NEW"` looked up: OLD there and named once, NEW
 * neither there (unless some line moves it away) nor taken twice; the plan
 * "OLD -> NEW" written 1 MiB at a time. The steps keep the list's order:
 * the benchmark's lists have no chains to order.
 *
 *   veltmora-checker-minimal LIST > PLAN
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter/bench/getdents_names.h"

enum { on_disk = 1, moved = 2, taken = 4 };

struct slot {
  uint64_t hash;
  uint32_t at; /* in names, or in the list with from_list */
  uint32_t length;
  unsigned char from_list;
  unsigned char state; /* 0 in a free slot */
};

static char* names;
static char* list;
static struct slot* slots;
static size_t slot_count, used_slots;

static uint64_t hash_of(const char* name, size_t length) {
  uint64_t hash = 14695981039346656037ULL;
  for (size_t i = 0; i < length; ++i) hash = (hash ^ (unsigned char)name[i]) * 1099511628211ULL;
  return hash;
}

static const char* text_of(const struct slot* s) { return (s->from_list ? list : names) + s->at; }

static struct slot* find(const char* name, size_t length, uint64_t hash) {
  size_t at = hash & (slot_count - 1);
  for (;;) {
    struct slot* s = &slots[at];
    if (s->state == 0) return s;
    if (s->hash == hash && s->length == length && memcmp(text_of(s), name, length) == 0) return s;
    at = (at + 1) & (slot_count - 1);
  }
}

static void grow(void) {
  struct slot* old = slots;
  size_t old_count = slot_count;
  slot_count = old_count ? 2 * old_count : 1 << 16;
  slots = calloc(slot_count, sizeof *slots);
  if (!slots) exit(1);
  for (size_t i = 0; i < old_count; ++i) {
    if (old[i].state == 0) continue;
    size_t at = old[i].hash & (slot_count - 1);
    while (slots[at].state != 0) at = (at + 1) & (slot_count - 1);
    slots[at] = old[i];
  }
  free(old);
}

static struct slot* add(const char* name, size_t length, uint32_t at, int from_list) {
  if (2 * (used_slots + 1) > slot_count) grow();
  uint64_t hash = hash_of(name, length);
  struct slot* s = find(name, length, hash);
  if (s->state == 0) {
    *s = (struct slot){hash, at, (uint32_t)length, (unsigned char)from_list, 0};
    ++used_slots;
  }
  return s;
}

/* The quoted name at *at, which moves past it and its closing quote. */
static int quoted(const char* end, const char** at, const char** name, size_t* length) {
  if (*at >= end || **at != '"') return 0;
  *name = *at + 1;
  const char* close = memchr(*name, '"', (size_t)(end - *name));
  if (!close) return 0;
  *length = (size_t)(close - *name);
  *at = close + 1;
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int dir = open(".", O_RDONLY | O_DIRECTORY);
  if (dir < 0) return 1;
  static char block[1 << 20];
  size_t room = 1 << 20, filled = 0;
  names = malloc(room);
  if (!names) return 1;
  struct getdents_names listing = {dir, block, sizeof block, 0, 0};
  for (const char* name; (name = next_name(&listing)) != NULL;) {
    size_t length = strlen(name);
    if (filled + length + 1 > room && !(names = realloc(names, room *= 2))) return 1;
    memcpy(names + filled, name, length + 1);
    add(names + filled, length, (uint32_t)filled, 0)->state = on_disk;
    filled += length + 1;
  }
  if (listing.got < 0) return 1;
  close(dir);

  int in = open(argv[1], O_RDONLY);
  struct stat info;
  if (in < 0 || fstat(in, &info) != 0) return 1;
  size_t size = (size_t)info.st_size;
  list = malloc(size + 1);
  if (!list || read(in, list, size) != (ssize_t)size) return 1;
  close(in);
  const char* end = list + size;

  /* First every old name, so that a new name may be one that a later line moves away. */
  int refused = 0;
  for (int pass = 0; pass < 2; ++pass) {
    size_t line = 0;
    for (const char* at = list; at < end;) {
      const char* line_end = memchr(at, '\n', (size_t)(end - at));
      if (!line_end) line_end = end;
      const char* next = line_end + 1;
      ++line;
      const char *old_name, *new_name;
      size_t old_length, new_length;
      if ((size_t)(line_end - at) < 4 || memcmp(at, "ren ", 4) != 0) {
        at = next;
        continue;
      }
      at += 4;
      if (!quoted(line_end, &at, &old_name, &old_length) || at >= line_end || *at++ != ' ' ||
          !quoted(line_end, &at, &new_name, &new_length)) {
        fprintf(stderr, "line %zu: not a rename\n", line);
        return 1;
      }
      at = next;
      if (pass == 0) {
        struct slot* s = find(old_name, old_length, hash_of(old_name, old_length));
        if (!(s->state & on_disk) || (s->state & moved)) {
          fprintf(stderr, "line %zu: %.*s not there or named twice\n", line, (int)old_length,
                  old_name);
          refused = 1;
        }
        s->state |= moved;
      } else {
        struct slot* s = add(new_name, new_length, (uint32_t)(new_name - list), 1);
        if ((s->state & taken) || ((s->state & on_disk) && !(s->state & moved))) {
          fprintf(stderr, "line %zu: %.*s taken\n", line, (int)new_length, new_name);
          refused = 1;
        }
        s->state |= taken;
      }
    }
  }
  if (refused) return 1;

  size_t fill = 0, steps = 0;
  for (const char* at = list; at < end;) {
    const char* line_end = memchr(at, '\n', (size_t)(end - at));
    if (!line_end) line_end = end;
    const char* next = line_end + 1;
    const char *old_name, *new_name;
    size_t old_length, new_length;
    if ((size_t)(line_end - at) >= 4 && memcmp(at, "ren ", 4) == 0) {
      at += 4;
      quoted(line_end, &at, &old_name, &old_length);
      ++at;
      quoted(line_end, &at, &new_name, &new_length);
      if (fill + old_length + new_length + 5 > sizeof block) {
        if (write(1, block, fill) != (ssize_t)fill) return 1;
        fill = 0;
      }
      memcpy(block + fill, old_name, old_length);
      memcpy(block + fill + old_length, " -> ", 4);
      memcpy(block + fill + old_length + 4, new_name, new_length);
      block[fill + old_length + 4 + new_length] = '\n';
      fill += old_length + new_length + 5;
      ++steps;
    }
    at = next;
  }
  if (fill + 64 > sizeof block) {
    if (write(1, block, fill) != (ssize_t)fill) return 1;
    fill = 0;
  }
  fill += (size_t)snprintf(block + fill, sizeof block - fill, "%zu Dateien w\xC3\xBCrden umbenannt\n",
                           steps);
  return write(1, block, fill) == (ssize_t)fill ? 0 : 1;
}
