/* Preloaded into a program, makes one byte of one file a bad spot: every
 * write that would cover it fails with EIO and writes nothing, as a disk
 * that cannot write that sector. VELTMORA_BAD_SPOT names the file's last
 * path part and the byte: "veltmora.aus:1000". */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static int covers_bad_spot(int fd, off_t offset, size_t count) {
  const char* spot = getenv("VELTMORA_BAD_SPOT");
  const char* colon = spot ? strrchr(spot, ':') : NULL;
  if (!colon || count == 0) return 0;
  long long at = atoll(colon + 1);
  if (at < offset || at >= offset + (off_t)count) return 0;
  char link[64];
  char path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  const char* last = strrchr(path, '/');
  last = last ? last + 1 : path;
  size_t name_length = (size_t)(colon - spot);
  return strlen(last) == name_length && strncmp(last, spot, name_length) == 0;
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
  static ssize_t (*next)(int, const void*, size_t, off_t);
  if (!next) next = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  if (covers_bad_spot(fd, offset, count)) {
    errno = EIO;
    return -1;
  }
  return next(fd, bytes, count, offset);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  return pwrite64(fd, bytes, count, offset);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*next)(int, const void*, size_t);
  if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  off_t at = lseek(fd, 0, SEEK_CUR);
  if (at >= 0 && covers_bad_spot(fd, at, count)) {
    errno = EIO;
    return -1;
  }
  return next(fd, bytes, count);
}
