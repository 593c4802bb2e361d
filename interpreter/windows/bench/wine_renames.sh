#!/bin/sh
# Times veltmora-cmd.exe carrying out a list of N renames under Wine against
# the least a program can do (minimal_moves.exe, a MoveFileExW loop), with
# one and with two processors, the runs of the pair taken in turn, and prints
# wall and processor time (user + system) with their ratios. Asserts nothing.
# Arguments: the Windows build tree, the renames (10000), the runs (3), the
# directory to work in (a fresh one under /var/tmp).
set -eu
build="$(cd "$1" && pwd)"
count="${2:-10000}"
runs="${3:-3}"
work="$(mktemp -d "${4:-/var/tmp}/veltmora-wine-bench.XXXXXX")"
trap 'WINEPREFIX="$build/wine-prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all
wine=/usr/lib/wine/wine64
# One wineserver for every run, so that no run pays for its start.
/usr/lib/wine/wineserver -p 600
"$wine" "$build/minimal_moves.exe" 0 f g

mkdir "$work/runner" "$work/loop"
i=1
while [ "$i" -le "$count" ]; do
  : >"$work/runner/f$i.txt"
  : >"$work/loop/f$i.txt"
  printf 'ren "f%s.txt" "g%s.txt"\r\n' "$i" "$i" >>"$work/runner/liste.aus"
  i=$((i + 1))
done

# Wall seconds and processor seconds of one run, as "wall cpu".
timed() {
  /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/time"
}

for cpus in 0 0-1; do
  runner_wall=0 runner_cpu=0 loop_wall=0 loop_cpu=0
  run=1
  while [ "$run" -le "$runs" ]; do
    # The runner renames f to g and its undo list takes them back; the loop
    # goes there and back too, so each run starts on the same names.
    set -- $(cd "$work/runner" && timed taskset -c "$cpus" "$wine" "$build/veltmora-cmd.exe" liste.aus)
    runner_wall=$(echo "$runner_wall + $1" | bc) runner_cpu=$(echo "$runner_cpu + $2" | bc)
    (cd "$work/runner" && "$wine" "$build/veltmora-cmd.exe" liste.und >/dev/null && rm liste.und)
    set -- $(cd "$work/loop" && timed taskset -c "$cpus" "$wine" "$build/minimal_moves.exe" "$count" f g)
    loop_wall=$(echo "$loop_wall + $1" | bc) loop_cpu=$(echo "$loop_cpu + $2" | bc)
    (cd "$work/loop" && "$wine" "$build/minimal_moves.exe" "$count" g f)
    run=$((run + 1))
  done
  printf '%s renames, processors %s, %s runs: veltmora-cmd.exe %.2f s wall %.2f s cpu, MoveFileExW loop %.2f s wall %.2f s cpu, ratio wall %.2f cpu %.2f\n' \
    "$count" "$cpus" "$runs" \
    "$(echo "$runner_wall / $runs" | bc -l)" "$(echo "$runner_cpu / $runs" | bc -l)" \
    "$(echo "$loop_wall / $runs" | bc -l)" "$(echo "$loop_cpu / $runs" | bc -l)" \
    "$(echo "$runner_wall / $loop_wall" | bc -l)" "$(echo "$runner_cpu / $loop_cpu" | bc -l)"
done
echo "(taken on a shared machine; ratios from interleaved runs)"
