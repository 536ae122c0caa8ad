#!/usr/bin/env bash
# Installs the build into a throw-away prefix, chooses German in the installed settings file and
# starts the program as the installed menu entry's Exec line names it (found on PATH), on a real
# accessibility bus, where installed_entry_check.py reads its window.
#   installed_entry_check.sh BUILD_DIR APP_ID
# Exit codes: 0 passed, 1 failed, 77 skipped (as run_on_bus skips).
set -uo pipefail
build=$1
id=$2
here=$(dirname "$(readlink -f "$0")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/usr
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install failed"
  exit 1
fi
printf '[DefaultLanguage]\nDefault=German\n' >"$prefix/etc/norvessa-image-forge/config.ini"

# The program of the entry's Exec line, without the field codes, as the desktop finds it.
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
name=${exec_line%% *}
program=$(PATH="$prefix/bin:$PATH" command -v "$name")
if [[ "$program" != "$prefix/bin/$name" ]]; then
  echo "FAIL: the entry's Exec line '$exec_line' does not start the installed program ($program)"
  exit 1
fi
"$here/../ui/atspi/run_on_bus" "$program" "$here/installed_entry_check.py"
