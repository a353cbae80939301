#!/usr/bin/env bash
# On a machine where the brindle package is installed: starts each installed desktop entry's Exec line on
# an X server (Xvfb), as the user nobody with an empty home when run as root, and checks that the program's
# window appears and stays open. Needs xvfb, xauth and xdotool.
# Usage: desktop_exec_check.sh [APPLICATIONS_FOLDER]   (default /usr/share/applications)
set -euo pipefail
applications=${1:-/usr/share/applications}
as_user=()
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
status=0
for entry in "$applications"/org.brindle.*.desktop; do
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  name=$(sed -n 's/^Name=//p' "$entry")
  # The window's title begins with the program's name in capitals (BRINDLE.EXE:, BRINDLE_T.EXE:).
  title="^$(tr '[:lower:]' '[:upper:]' <<<"$exec_line")\\.EXE:"
  if "${as_user[@]}" env HOME="$home" xvfb-run -a sh -c "
      $exec_line & program=\$!
      for i in \$(seq 1 30); do
        window=\$(xdotool search --name '$title' 2>/dev/null | head -n 1)
        [ -n \"\$window\" ] && break
        sleep 0.5
      done
      sleep 2
      alive=no; kill -0 \$program 2>/dev/null && alive=yes
      [ -n \"\$window\" ] && echo \"window: \$(xdotool getwindowname \$window)\"
      kill \$program 2>/dev/null; wait \$program 2>/dev/null
      [ -n \"\$window\" ] && [ \$alive = yes ]"; then
    echo "OK: $(basename "$entry") (\"$name\", Exec=$exec_line) opened its window on Xvfb"
  else
    echo "FAIL: $(basename "$entry") (\"$name\", Exec=$exec_line) showed no window" >&2
    status=1
  fi
done
exit "$status"
