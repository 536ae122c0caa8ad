#!/usr/bin/env bash
# The real window program on a real X server (Xvfb), driven with the mouse and keyboard as a
# user drives it: every popup menu is opened and closed in each way (an item, Escape, a click
# outside it), and after each a click on a navigation button must still change the page.
#   menu_input_test.sh PROGRAM
# Exit codes: 0 passed, 1 failed, 77 skipped (no X server or input tool on this machine).
set -uo pipefail
program=$1

for tool in Xvfb xdotool xwd xwininfo convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
cleanup() {
  [[ -n "${app:-}" ]] && kill "$app" 2>/dev/null
  [[ -n "${xserver:-}" ]] && kill "$xserver" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and tells it on a pipe once it accepts clients.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xserver=$!
if ! read -r -t 20 display <&"$displayfd"; then
  echo "SKIP: Xvfb did not start: $(cat "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
# Help pages opened from the menu go to a browser that does nothing.
export BROWSER=true

"$program" >"$work/program.log" 2>&1 &
app=$!

failures=0
passes=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits (at most about 10 s) until "$@" succeeds.
wait_for() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The colour of one screen pixel.
pixel() {
  xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- | tail -n 1 | awk '{print $3}'
}

# The program's shown windows other than the main window: the welcome window, then menus.
main=none
popups() {
  xdotool search --onlyvisible --class '^image-forge$' 2>/dev/null | grep -vx "$main"
}
menu_open() { [[ -n "$(popups)" ]]; }
menu_closed() { ! menu_open; }
menu_gone() { ! popups | grep -qx "$1"; }
main_shown() {
  main=$(xdotool search --onlyvisible --name '^Norvessa Image Forge$' 2>/dev/null | head -n 1)
  [[ -n "$main" ]]
}

if ! wait_for menu_open; then
  echo "FAIL: the welcome window did not appear"
  cat "$work/program.log"
  exit 1
fi
welcome=$(popups | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$welcome")"
xdotool mousemove $((X + 475)) $((Y + 316)) click 1
if ! wait_for main_shown; then
  echo "FAIL: the main window did not appear"
  cat "$work/program.log"
  exit 1
fi
wait_for menu_closed
eval "$(xdotool getwindowgeometry --shell "$main")"
wx=$X
wy=$Y

# Navigation rows (offsets in the window) and the check that one is the chosen page: the chosen
# row has a tinted background, the others none.
declare -A nav=([ByteBackup]=151 [Extractor]=199 [Creator]=247 [Burner]=295)
chosen() { [[ "$(pixel $((wx + 20)) $((wy + nav[$1])))" != "#FFFFFF" ]]; }
choose() {
  xdotool mousemove $((wx + 100)) $((wy + nav[$1])) click 1
  wait_for chosen "$1"
}

# Opens a menu: on which page, and where to press which button.
open_menu() {
  case $1 in
    help) xdotool mousemove $((wx + 885)) $((wy + 45)) click 1 ;;
    creator-list) xdotool mousemove $((wx + 600)) $((wy + 425)) click 3 ;;
    extractor-tree) xdotool mousemove $((wx + 343)) $((wy + 425)) click 3 ;;
    extractor-list) xdotool mousemove $((wx + 723)) $((wy + 425)) click 3 ;;
  esac
  wait_for menu_open
}

# Closes the open menu in one way. Items: the Help menu's user guide, the Creator menu's
# Remove (neither opens a window with nothing chosen), the extractor menu's Extract, which says
# in a message box that no image is open; the box is closed with Return.
close_menu() {
  local menu
  menu=$(popups | head -n 1)
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  case $1 in
    item)
      case $2 in
        help) xdotool mousemove $((X + 40)) $((Y + 18)) click 1 ;;
        creator-list) xdotool mousemove $((X + 40)) $((Y + 78)) click 1 ;;
        *)
          xdotool mousemove $((X + 40)) $((Y + 18)) click 1
          wait_for menu_gone "$menu" || return 1
          wait_for menu_open || return 1
          xdotool key Return
          ;;
      esac
      ;;
    escape) xdotool key Escape ;;
    outside) xdotool mousemove $((wx + 100)) $((wy + 560)) click 1 ;;
  esac
  wait_for menu_closed
}

declare -A page=([help]=ByteBackup [creator-list]=Creator [extractor-tree]=Extractor [extractor-list]=Extractor)
for menu in help creator-list extractor-tree extractor-list; do
  for way in item escape outside; do
    case="$menu menu closed by $way"
    if ! choose "${page[$menu]}"; then
      fail "$case: the page ${page[$menu]} could not be chosen before"
      continue
    fi
    if ! open_menu "$menu"; then
      fail "$case: the menu did not open"
      continue
    fi
    if ! close_menu "$way" "$menu"; then
      fail "$case: the menu did not close"
      xdotool key Escape
      continue
    fi
    # Another page than the menu's, chosen by a click.
    next=Burner
    [[ "${page[$menu]}" == Burner ]] && next=Creator
    if choose "$next"; then
      passes=$((passes + 1))
    else
      fail "$case: a click on the navigation no longer changes the page"
    fi
  done
done

echo "menu input: $passes passed, $failures failed"
((failures == 0))
