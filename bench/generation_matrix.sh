#!/bin/sh
# The generation against the large-buffer C program on each file system
# and processor set of the goals: 1, 2 and 4 processors, and 2 processors
# both kept busy by another program. Each line comes from veltmora-bench.
#
#   bench/generation_matrix.sh BUILD_DIR [runs=5] [sizes=1000000,10000000]
#       [directories="/dev/shm /var/tmp"] [first processor=0]
set -eu
build=$1
runs=${2:-5}
sizes=${3:-1000000,10000000}
directories=${4:-/dev/shm /var/tmp}
first=${5:-0}
cpus() { echo "$first-$((first + $1 - 1))"; }

for directory in $directories; do
  for count in 1 2 4; do
    echo "== $directory, $count processor(s): taskset -c $(cpus "$count")"
    taskset -c "$(cpus "$count")" "$build/veltmora-bench" "$runs" "$sizes" "$directory"
  done
  echo "== $directory, 2 processors, both busy with another program"
  busy=""
  for cpu in $first $((first + 1)); do
    taskset -c "$cpu" sh -c 'while :; do :; done' &
    busy="$busy $!"
  done
  taskset -c "$(cpus 2)" "$build/veltmora-bench" "$runs" "$sizes" "$directory" || true
  # shellcheck disable=SC2086
  kill $busy
done
