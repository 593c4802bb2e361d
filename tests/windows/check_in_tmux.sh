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
pid=""
# A program held still is let go first, so that it can end with its pane.
trap '[ -z "$pid" ] || kill -CONT "$pid" 2>/dev/null || true; tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT

pane() { tmux -L "$socket" capture-pane -p -t 0; }
row() { pane | sed -n "$(($1 + 1))p" | sed 's/ *$//'; }
fail() {
  echo "$1"
  pane
  exit 1
}
# Waits, a tenth of a second at a time, for a test to hold: for at most the
# given tenths, false when it never did.
held_within() {
  tries=$2
  until eval "$1"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}
# The same for at most a minute, failing the test when it never held.
wait_for() { held_within "$1" 600 || fail "never came: $1"; }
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
    # Then it stays, deaf to Ctrl+C, so that a failure can show the pane.
    printf '\necho $? >%s\ntrap "" INT\nwhile :; do sleep 600; done\n' "$(quote "$scratch/status")"
  } >"$scratch/run.sh"
  rm -f "$scratch/status"
}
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

# The program's own process under Wine: the one of its name in the pane's
# session.
program_pid() {
  ps -o pid=,comm= --sid "$(tmux -L "$socket" display -p -t 0 '#{pane_pid}')" |
    awk -v name="$(basename "$program")" '$2 == name { print $1; exit }'
}
# The state letter of /proc/PID/stat, after the name in parentheses.
state_of() { sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1; }
# Whether SIGINT (bit 2 of the last digit) waits for the stopped process.
interrupt_pending() {
  sed -n 's/^S[ih][gd]Pnd:.*\(.\)$/\1/p' "/proc/$1/status" | grep -q '[2367abef]'
}
size_of() { if [ -f "$1" ]; then wc -c <"$1"; else echo 0; fi; }
# Stops it and waits until it stands still; false when it had ended.
hold() {
  kill -STOP "$1" 2>/dev/null || return 1
  until [ "$(state_of "$1")" = T ]; do
    case "$(state_of "$1")" in Z | X | '') return 1 ;; esac
  done
}

# A listing of a million names keeps the run in its lists for a while: cmd
# copies it into the listing file, and the dir of the tail lists nothing.
# The program is held still and let go a little at a time until its list
# VELTMORA.AUS has begun but is not half written, and Ctrl+C comes while it stands
# there, so the key lands mid-run however fast the machine is.
start "$@" "$program" nul '&' copy big.txt veltmora.out '>nul' '&' rem
awk 'BEGIN { for (i = 0; i < 1000000; i++) printf "name %d.txt\r\n", i }' >"$tree/big.txt"
full=40777780
go
wait_for 'pid="$(program_pid)"; [ -n "$pid" ]'
steps=0
while :; do
  hold "$pid" || fail "the run ended before its lists began"
  written="$(size_of "$tree/veltmora.aus")"
  [ "$written" -lt $((full / 2)) ] || fail "the run was past the half of VELTMORA.AUS"
  [ "$written" -eq 0 ] || break
  kill -CONT "$pid"
  steps=$((steps + 1))
  [ "$steps" -lt 60000 ] || fail "the lists never began"
  sleep 0.001
done
[ ! -f "$scratch/status" ] || fail "the run had ended"
tmux -L "$socket" send-keys -t 0 C-c
# Wine's console gives the key to the program as SIGINT, which waits, pending,
# until the program goes on.
wait_for 'interrupt_pending "$pid"'
kill -CONT "$pid"
wait_for 'pane | grep -q "Beliebige Taste zum Fortsetzen"'
pane | grep -qx '\*Unterbrochen\* *' || fail "no interruption shown"
[ ! -f "$scratch/status" ] || fail "the prompt did not wait for a key"
# The prompt empties the type-ahead a moment after it is shown, and a key
# that comes before that is dropped, as the prompt means it to be: under a
# slow Wine that moment can be long, so the key goes again until the run ends.
keys=1
until tmux -L "$socket" send-keys -t 0 Space && held_within '[ -f "$scratch/status" ]' 10; do
  keys=$((keys + 1))
  [ "$keys" -le 60 ] || fail "never came: the end of the run after a key"
done
[ "$(cat "$scratch/status")" = 130 ] || fail "exit status $(cat "$scratch/status") after Ctrl+C"
[ "$(wc -c <"$tree/veltmora.aus")" -lt "$full" ] || fail "the lists were finished"
echo "Ctrl+C at $written of $full bytes of VELTMORA.AUS: interrupted, the prompt waited for a key, exit status 130"
