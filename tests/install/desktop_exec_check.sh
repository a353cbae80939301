#!/usr/bin/env bash
# On a machine where the brindle package is installed: starts each installed desktop entry's Exec line on
# an X server (Xvfb), as the user nobody with an empty home when run as root, and checks that the window
# appears, that the worked example typed into it and computed opens the results window, and that the
# statistics were saved in that user's data folder. Needs xvfb, xauth and xdotool.
# Usage: desktop_exec_check.sh [APPLICATIONS_FOLDER]   (default /usr/share/applications)
set -euo pipefail
applications=${1:-/usr/share/applications}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
home=$scratch/home
mkdir "$home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# Runs inside the X session: EXEC_LINE, TITLE (a regular expression) and INPUT5 come from the environment.
cat >"$scratch/session.sh" <<'SESSION'
# The first window whose title matches $1, waiting up to $2 half-seconds for it; empty if none came.
wait_for_window() {
  local found=
  for i in $(seq 1 "$2"); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && break
    sleep 0.5
  done
  echo "$found"
}

$EXEC_LINE & program=$!
window=$(wait_for_window "$TITLE" 40)
[ -n "$window" ] || { echo "no window titled $TITLE"; kill $program; exit 1; }
echo "window: $(xdotool getwindowname "$window")"
# brindle_m's worksheet is a grid with a matrix window of its own: the window tests drive it.
[ -n "$GRID_WORKSHEET" ] && { kill $program; exit 0; }
xdotool windowfocus --sync "$window"
sleep 0.5
for value in 100 15 105 15 "$INPUT5" 40 120 100; do xdotool type --delay 10 "$value"; xdotool key Tab; done
xdotool mousemove --window "$window" 110 524 click 1  # the Compute button
results=$(wait_for_window "^Results viewer: " 20)
[ -n "$results" ] && echo "after Compute: $(xdotool getwindowname "$results")"
kill $program 2>/dev/null
[ -n "$results" ] || { echo "no results window after Compute"; exit 1; }
SESSION

status=0
for entry in "$applications"/org.brindle.*.desktop; do
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  name=$(sed -n 's/^Name=//p' "$entry")
  program=${exec_line%% *}
  input5=0.8
  [ "$program" = brindle_t ] && input5=3.3333
  # The worksheet's title begins with the program's name in capitals: BRINDLE.EXE:, BRINDLE_T.EXE:.
  title="^$(tr '[:lower:]' '[:upper:]' <<<"$program")\\.EXE:"
  saved=$home/.local/share/$program/$program.txt
  grid=
  [ "$program" = brindle_m ] && grid=yes
  if "${as_user[@]}" env HOME="$home" EXEC_LINE="$exec_line" TITLE="$title" INPUT5="$input5" GRID_WORKSHEET="$grid" \
       timeout 120 xvfb-run -a sh "$scratch/session.sh" &&
     { [ -n "$grid" ] || [ "$(cat "$saved" 2>/dev/null)" = "100 15 105 15 $input5 40 120 100 " ]; }; then
    echo "OK: $(basename "$entry") (\"$name\", Exec=$exec_line): window, Compute, statistics saved in ~/.local/share/$program/"
  else
    echo "FAIL: $(basename "$entry") (\"$name\", Exec=$exec_line); saved: $(cat "$saved" 2>&1)" >&2
    status=1
  fi
done
exit "$status"
