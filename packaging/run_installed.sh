#!/bin/sh
# Runs an installed veltmora, found under ROOT/usr, over a small tree with no
# COMSPEC in the environment: it must find its interpreter beside itself and
# write the lists, and the installed veltmora-cmd carries an edited list out
# and undoes it. Usage: run_installed.sh ROOT
set -eu
root="$(cd "$1" && pwd)"
for file in bin/veltmora bin/veltmora-cmd share/man/man1/veltmora.1.gz \
  share/man/man1/veltmora-cmd.1.gz share/doc/veltmora/README.md \
  share/doc/veltmora/interpreter/README.md share/doc/veltmora/copyright; do
  [ -f "$root/usr/$file" ] || { echo "not installed: /usr/$file"; exit 1; }
done

tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
cd "$tree"
mkdir sub
: >a.txt
: >B.TXT
: >'my file.txt'
: >grün.txt
: >c.doc
: >sub/d.txt

fail() {
  echo "$1"
  od -c "$2" | head -20
  exit 1
}

# Runs the installed program with no COMSPEC; its screen goes to the file screen.
run() {
  env -u COMSPEC "$root/usr/bin/veltmora" "$@" </dev/null >screen ||
    fail "veltmora $* ended with exit status $?:" screen
}

run '*.txt'
printf 'ren "a.txt" "a.txt"\r\nren "B.TXT" "B.TXT"\r\nren "grün.txt" "grün.txt"\r\nren "my file.txt" "my file.txt"\r\n' >expected
cmp -s expected veltmora.aus || fail "veltmora.aus is not the list of the four .txt names:" veltmora.aus
grep -q '^Dateien: 4 ' screen || fail "the summary does not count four names:" screen

# The list carried out by the installed veltmora-cmd, then its undo list.
printf 'ren "a.txt" "z.txt"\r\nren "B.TXT" "B.TXT"\r\n' >veltmora.aus
"$root/usr/bin/veltmora-cmd" veltmora.aus >renamed || fail "veltmora-cmd veltmora.aus failed:" renamed
[ -e z.txt ] && [ ! -e a.txt ] || fail "a.txt was not renamed to z.txt:" renamed
"$root/usr/bin/veltmora-cmd" veltmora.und >undone || fail "veltmora-cmd veltmora.und failed:" undone
[ -e a.txt ] && [ ! -e z.txt ] || fail "the undo list did not bring a.txt back:" undone
rm veltmora.und

# With /s the names come as full DOS paths, the subdirectory's among them.
run 'd.txt /s'
dos_tree="C:$(printf '%s' "$tree" | tr / '\\')"
printf 'exe "%s\\sub\\d.txt"\r\n' "$dos_tree" >expected
cmp -s expected veltmora.aut || fail "veltmora.aut does not name sub\\d.txt by its DOS path:" veltmora.aut
echo "the installed veltmora under $root made its lists with its own veltmora-cmd, which renamed and undid"
