#!/bin/sh
# The Windows program under Wine in a tmux pane of 80 by 25, as a person at
# a terminal sees it: the screen's rows after a run, and an interruption by
# Ctrl+C with the key prompt that a key ends. Wine's own cmd.exe writes the
# listing. Arguments: the program, then the emulator's command.
set -eu
program="$1"
shift
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }
scratch="$(mktemp -d)"
socket="veltmora-wine-$$-0"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

pane() { tmux -L "$socket" capture-pane -p -t 0; }
row() { pane | sed -n "$(($1 + 1))p" | sed 's/ *$//'; }
fail() {
  echo "$1"
  pane
  exit 1
}
# Waits, a tenth of a second at a time for at most a minute, for a test to hold.
wait_for() {
  tries=600
  until eval "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "never came: $1"
    sleep 0.1
  done
}
quote() { printf "'%s' " "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"; }
# The run in a shell of the pane, in a tree of its own, which tells the exit
# status when it ends; each in a tmux server of its own.
runs=0
start() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  runs=$((runs + 1))
  socket="veltmora-wine-$$-$runs"
  tree="$scratch/tree$runs"
  mkdir "$tree"
  {
    # The pane's shell goes on to tell the status whatever the key did.
    printf 'trap : INT\ncd %s || exit 1\n' "$(quote "$tree")"
    for word in "$@"; do quote "$word"; done
    printf '\necho $? >%s\nsleep 600\n' "$(quote "$scratch/status")"
  } >"$scratch/run.sh"
  rm -f "$scratch/status"
}
# Then the pane starts it.
# The pane starts the run.
go() {
  tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "env TERM=xterm-256color LANG=C.UTF-8 sh '$scratch/run.sh'"
}

start "$@" "$program" '*.txt'
: >"$tree/a.txt"
: >"$tree/b.txt"
go
wait_for '[ -f "$scratch/status" ]'
[ "$(cat "$scratch/status")" = 0 ] || fail "exit status $(cat "$scratch/status")"
[ "$(row 0)" = "VELTMORA - Rename Liste erzeugen." ] || fail "row 1"
[ "$(row 1)" = "Windows, Version 1.2 vom 14.06.2006" ] || fail "row 2"
[ "$(row 2)" = "Siehe auch https://veltmora.example.org/" ] || fail "row 3"
[ "$(row 3)" = "" ] || fail "row 4"
[ "$(row 4)" = "Dateien: 2" ] || fail "row 5"
[ "$(row 5)" = "Ausgaben stehen in der Datei VELTMORA.AUS und VELTMORA.AUT" ] || fail "row 6"
# The run hides the cursor after the command; its end shows it again.
[ "$(tmux -L "$socket" display -p -t 0 '#{cursor_flag}')" = 1 ] || fail "the cursor stayed hidden"
echo "the screen's rows after a run: as written; the cursor shown again"

# A listing of a million names keeps the run in its lists for seconds: cmd
# copies it into the listing file, and the dir of the tail lists nothing.
start "$@" "$program" nul '&' copy big.txt veltmora.out '>nul' '&' rem
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "name %d.txt\r\n", i }' >"$tree/big.txt"
go
wait_for '[ -s "$tree/veltmora.aus" ]'
tmux -L "$socket" send-keys -t 0 C-c
wait_for 'pane | grep -q "Beliebige Taste zum Fortsetzen"'
pane | grep -qx '\*Unterbrochen\* *' || fail "no interruption shown"
[ ! -f "$scratch/status" ] || fail "the prompt did not wait for a key"
tmux -L "$socket" send-keys -t 0 Space
wait_for '[ -f "$scratch/status" ]'
[ "$(cat "$scratch/status")" = 130 ] || fail "exit status $(cat "$scratch/status") after Ctrl+C"
[ "$(wc -c <"$tree/veltmora.aus")" -lt 40777780 ] || fail "the lists were finished"
echo "Ctrl+C: interrupted, the prompt waited for a key, exit status 130"
