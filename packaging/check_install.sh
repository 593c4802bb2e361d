#!/bin/sh
# Installs the build tree into a scratch prefix and runs the installed program
# there. Usage: check_install.sh CMAKE BUILD_DIR
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
"$1" --install "$2" --prefix "$scratch/usr" >/dev/null
sh "$here/run_installed.sh" "$scratch"
