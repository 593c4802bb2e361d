/* The generation stage's transformation at the speed limit of the system
 * calls: the listing read in 256 KiB blocks, each name found with memchr,
 * the three lists built in 256 KiB buffers and written 256 KiB at a time.
 * With the argument "512" every read and write is of 512 bytes instead,
 * the bound of a program that makes one system call per 512-byte block.
 *
 *   veltmora-lists-limit [512]
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static size_t block = 256 * 1024;

struct list {
  int fd;
  char* bytes;
  size_t fill;
};

static void flush(struct list* list) {
  if (write(list->fd, list->bytes, list->fill) != (ssize_t)list->fill) _exit(2);
  list->fill = 0;
}

/* Copies that straddle the end of the buffer fill it up to the block. */
static void put(struct list* list, const char* bytes, size_t count) {
  while (count > 0) {
    size_t n = block - list->fill;
    if (n > count) n = count;
    memcpy(list->bytes + list->fill, bytes, n);
    list->fill += n;
    bytes += n;
    count -= n;
    if (list->fill == block) flush(list);
  }
}

static void drain(struct list* list) {
  if (list->fill > 0) flush(list);
}

static int has_too_many_files(const char* line, size_t length) {
  static const char pattern[] = "zu viele dateien";
  const size_t n = sizeof pattern - 1;
  for (size_t i = 0; i + n <= length; ++i) {
    if ((line[i] | 0x20) != 'z') continue;
    size_t k = 1;
    while (k < n) {
      char c = line[i + k];
      if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
      if (c != pattern[k]) break;
      ++k;
    }
    if (k == n) return 1;
  }
  return 0;
}

static struct list open_list(const char* name) {
  struct list list = {open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666), malloc(block), 0};
  if (list.fd < 0 || !list.bytes) _exit(1);
  return list;
}

static char* quoted(char* at, const char* literal, size_t literal_length, const char* x, size_t n) {
  memcpy(at, literal, literal_length);
  at += literal_length;
  *at++ = '"';
  memcpy(at, x, n);
  at += n;
  *at++ = '"';
  return at;
}

/* A line goes straight into the list's buffer where it fits before the
 * block's end, else through the scratch line. */
static char* line_start(struct list* list, size_t length, char* scratch) {
  return block - list->fill > length ? list->bytes + list->fill : scratch;
}

static void line_done(struct list* list, char* start, char* end) {
  if (start == list->bytes + list->fill) {
    list->fill += (size_t)(end - start);
  } else {
    put(list, start, (size_t)(end - start));
  }
}

static void emit(struct list* aur, struct list* aus, struct list* aut, const char* x, size_t n,
                 char* scratch) {
  if (has_too_many_files(x, n)) return;
  char* start = line_start(aur, 3 * n + 18, scratch);
  char* at = quoted(start, "ren ", 4, x, n);
  at = quoted(at, " - ", 3, x, n);
  at = quoted(at, " ", 1, x, n);
  memcpy(at, "\r\n", 2);
  line_done(aur, start, at + 2);
  start = line_start(aus, 2 * n + 11, scratch);
  at = quoted(start, "ren ", 4, x, n);
  at = quoted(at, " ", 1, x, n);
  memcpy(at, "\r\n", 2);
  line_done(aus, start, at + 2);
  start = line_start(aut, n + 8, scratch);
  at = quoted(start, "exe ", 4, x, n);
  memcpy(at, "\r\n", 2);
  line_done(aut, start, at + 2);
}

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], "512") == 0) block = 512;
  int in = open("veltmora.out", O_RDONLY);
  if (in < 0) return 1;
  struct list aur = open_list("veltmora.aur");
  struct list aus = open_list("veltmora.aus");
  struct list aut = open_list("veltmora.aut");
  /* A line may straddle two blocks: its start is moved to the front. */
  size_t room = block + 65536;
  char* buffer = malloc(room);
  char* scratch = malloc(3 * room + 18);
  size_t fill = 0;
  if (!buffer || !scratch) return 1;
  for (;;) {
    if (room - fill < block) {
      room *= 2;
      buffer = realloc(buffer, room);
      scratch = realloc(scratch, 3 * room + 18);
      if (!buffer || !scratch) return 1;
    }
    ssize_t got = read(in, buffer + fill, block);
    if (got <= 0) break;
    fill += (size_t)got;
    size_t begin = 0;
    for (;;) {
      char* cr = memchr(buffer + begin, '\r', fill - begin);
      if (!cr || (size_t)(cr - buffer) + 1 >= fill) break;
      size_t end = (size_t)(cr - buffer);
      emit(&aur, &aus, &aut, buffer + begin, end - begin, scratch);
      begin = end + (buffer[end + 1] == '\n' ? 2 : 1);
    }
    memmove(buffer, buffer + begin, fill - begin);
    fill -= begin;
  }
  if (fill > 0) {
    size_t n = fill;
    if (buffer[n - 1] == '\r') --n;
    emit(&aur, &aus, &aut, buffer, n, scratch);
  }
  drain(&aur);
  drain(&aus);
  drain(&aut);
  return 0;
}
