#!/bin/sh
# Makes the ZIP package, unpacks it in a scratch directory and runs the
# two programs from there under Wine over a real file: the package holds a
# program that works on its own. Arguments: cpack, the build tree, the
# emulator's command.
set -eu
cpack="$1"
build="$2"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
(cd "$build" && "$cpack" -G ZIP -B "$scratch/out" >/dev/null)
zip="$(ls "$scratch"/out/veltmora-*-windows-x86_64.zip)"
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "$zip")
top="$(ls "$scratch/unpacked")"
[ "$(ls "$scratch/unpacked/$top" | sort | tr '\n' ' ')" = "README.txt veltmora-cmd.exe veltmora.exe " ]
mkdir "$scratch/tree"
: >"$scratch/tree/a.txt"
(cd "$scratch/tree" && "$@" "$scratch/unpacked/$top/veltmora.exe" '*.txt' >/dev/null)
printf 'ren "a.txt" "a.txt"\r\n' | cmp - "$scratch/tree/veltmora.aus"
printf 'ren "a.txt" "b.txt"\r\n' >"$scratch/tree/veltmora.aus"
(cd "$scratch/tree" && "$@" "$scratch/unpacked/$top/veltmora-cmd.exe" veltmora.aus >/dev/null)
[ -e "$scratch/tree/b.txt" ] && [ ! -e "$scratch/tree/a.txt" ] && [ -e "$scratch/tree/veltmora.und" ]
echo "the package runs on its own"
