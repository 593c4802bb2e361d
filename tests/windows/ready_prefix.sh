#!/bin/sh
# Makes the build tree's Wine prefix whole before the other Windows tests
# start, and waits until its Wine server has ended: a test that starts Wine
# while the prefix is still being made, or as the server ends, can fail for
# that alone. Arguments: the Wine server, the prefix, the emulator's command.
set -eu
server="$1"
prefix="$2"
shift 2
"$@" wineboot -i
WINEPREFIX="$prefix" "$server" -w
echo "the Wine prefix is ready"
