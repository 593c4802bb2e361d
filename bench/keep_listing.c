/* The command interpreter of the generation benchmark, which brings its own
 * listing: it makes the listing the benchmark wrote the command's own, as if
 * it had just written it, and creates none where there is none. It does what
 * tests/support/keep_listing.sh does in one program start, where the script
 * takes two (the shell's and touch's); the large-buffer C program it is
 * compared with starts none.
 *
 *   COMSPEC=veltmora-keep-listing veltmora '*'
 */
#include <fcntl.h>
#include <sys/stat.h>

int main(void) {
  (void)utimensat(AT_FDCWD, "veltmora.out", 0, 0);
  return 0;
}
