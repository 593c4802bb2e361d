/* The peer of the Windows list runner's benchmark: the least a program can
 * do to carry out a rename list, a loop of MoveFileExW without replacing,
 * over the names f1.txt ... fN.txt to g1.txt ... gN.txt, in the current
 * directory. Arguments: N, then the two prefixes. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const long count = atol(argv[1]);
  wchar_t from[64];
  wchar_t to[64];
  for (long i = 1; i <= count; ++i) {
    swprintf(from, 64, L"%hs%ld.txt", argv[2], i);
    swprintf(to, 64, L"%hs%ld.txt", argv[3], i);
    if (!MoveFileExW(from, to, 0)) {
      fprintf(stderr, "MoveFileExW %ld: error %lu\n", i, GetLastError());
      return 1;
    }
  }
  return 0;
}
