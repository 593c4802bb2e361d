#!/bin/sh
# Renders each manual page as man shows it, on a UTF-8 and on an ASCII
# terminal, and fails on any warning of man or groff.
set -u
status=0
for page in "$@"; do
  for locale in C.UTF-8 C; do
    warnings="$(LC_ALL=$locale MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)" ||
      warnings="${warnings:-man failed}"
    if [ -n "$warnings" ]; then
      printf '%s (LC_ALL=%s):\n%s\n' "$page" "$locale" "$warnings"
      status=1
    fi
  done
done
exit "$status"
