#!/bin/sh
# One whole run of the program under valgrind's memcheck, the command
# interpreter included: any memory error or leak fails.
set -eu
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
for name in "a.txt" "b c.txt" "Ümlaut.txt" "d.doc"; do : > "$name"; done
valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --trace-children=yes "$program" '*.txt' > output 2> valgrind.log || {
  cat valgrind.log output
  exit 1
}
cat valgrind.log
grep -q "Dateien: 3 " output
grep -q "\"b c.txt\"" veltmora.aus
