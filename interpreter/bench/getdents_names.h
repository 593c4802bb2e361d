/* The names of a directory one by one, read with getdents64 into the
 * caller's block, "." and ".." passed over: the least a program that reads
 * a whole directory asks of the kernel.
 *
 *   struct getdents_names names = {dir, block, sizeof block, 0, 0};
 *   for (const char* name; (name = next_name(&names)) != NULL;) ...
 *   if (names.got < 0) ... the read failed
 */
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

struct linux_dirent64 {
  uint64_t d_ino;
  int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

struct getdents_names {
  int dir;
  char* block;
  size_t size;
  long got; /* bytes in the block; 0 at the end, below 0 on a failed read */
  long at;
};

/* The next name, valid until the next call; NULL at the end or on a failure. */
static inline const char* next_name(struct getdents_names* names) {
  for (;;) {
    while (names->at < names->got) {
      const struct linux_dirent64* entry = (const struct linux_dirent64*)(names->block + names->at);
      names->at += entry->d_reclen;
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) return entry->d_name;
    }
    names->got = syscall(SYS_getdents64, names->dir, names->block, names->size);
    names->at = 0;
    if (names->got <= 0) return NULL;
  }
}
