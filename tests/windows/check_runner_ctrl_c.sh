#!/bin/sh
# veltmora-cmd.exe under Wine in a tmux pane: Ctrl+C in the middle of a long
# list stops it between two renames with exit status 130, and the undo list
# it wrote first gives every name back. Arguments: the list runner, then the
# emulator's command.
set -eu
program="$1"
shift
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }
scratch="$(mktemp -d)"
socket="veltmora-runner-$$"
pid=""
trap '[ -z "$pid" ] || kill -CONT "$pid" 2>/dev/null || true; tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

pane() { tmux -L "$socket" capture-pane -p -t 0; }
fail() {
  echo "$1"
  pane
  exit 1
}
# Waits, a tenth of a second at a time, for at most a minute.
wait_for() {
  tries=600
  until eval "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "never came: $1"
    sleep 0.1
  done
}
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1; }
interrupt_pending() {
  sed -n 's/^S[ih][gd]Pnd:.*\(.\)$/\1/p' "/proc/$1/status" | grep -q '[2367abef]'
}
renamed() { find "$tree" -name 'g*.txt' | wc -l; }

tree="$scratch/tree"
mkdir "$tree"
count=3000
i=1
while [ "$i" -le "$count" ]; do
  printf '%s' "$i" >"$tree/f$i.txt"
  printf 'ren "f%s.txt" "g%s.txt"\r\n' "$i" "$i" >>"$tree/liste.aus"
  i=$((i + 1))
done
{
  printf 'trap : INT\ncd %s || exit 1\n' "'$tree'"
  for word in "$@" "$program" liste.aus; do printf "'%s' " "$word"; done
  printf '\necho $? >%s\ntrap "" INT\nwhile :; do sleep 600; done\n' "'$scratch/status'"
} >"$scratch/run.sh"
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "env TERM=xterm-256color LANG=C.UTF-8 sh '$scratch/run.sh'"
# The process name is cut to 15 characters.
wait_for 'pid="$(ps -o pid=,comm= --sid "$(tmux -L "$socket" display -p -t 0 "#{pane_pid}")" |
  awk -v name="$(basename "$program")" '"'"'$2 == substr(name, 1, 15) { print $1; exit }'"'"')"; [ -n "$pid" ]'
# The renames begin once the undo list is there; the run is held still
# there, so that the key lands mid-run however fast the machine is.
wait_for '[ -f "$tree/liste.und" ] && [ "$(renamed)" -gt 0 ]'
kill -STOP "$pid"
until [ "$(state_of "$pid")" = T ]; do :; done
before="$(renamed)"
[ "$before" -lt "$count" ] || fail "the run ended before the key"
tmux -L "$socket" send-keys -t 0 C-c
wait_for 'interrupt_pending "$pid"'
kill -CONT "$pid"
wait_for '[ -f "$scratch/status" ]'
[ "$(cat "$scratch/status")" = 130 ] || fail "exit status $(cat "$scratch/status") after Ctrl+C"
pane | grep -q "Unterbrochen, rückgängig mit veltmora-cmd" || fail "no interruption told"
after="$(renamed)"
[ "$after" -lt "$count" ] || fail "the run went on to its end"
(cd "$tree" && "$@" "$program" liste.und >/dev/null) || fail "the undo failed"
[ "$(renamed)" -eq 0 ] || fail "names left after the undo"
[ "$(cat "$tree/f1.txt")" = 1 ] && [ "$(cat "$tree/f$count.txt")" = "$count" ] || fail "files lost"
echo "Ctrl+C after $after of $count renames: exit status 130, the undo list gave every name back"
