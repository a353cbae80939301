#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as the Debian package does, and checks what a
# desktop user gets: every installed file, the validators' verdict on the desktop entries and the AppStream
# metainfo, the installed brindle-cli on the worked example, and the installed brindle run by a user who
# cannot write its folder, with the saved statistics going to, and coming back from, that user's own data
# folder. As root (CI) that user is nobody, through setpriv; a root that cannot drop to nobody skips the
# last part (exit code 77).
# Usage: install_test.sh BUILD_DIR VERSION [DRIVE_PLUGIN]   (DRIVE_PLUGIN: tests/install/drive_plugin.cpp)
set -euo pipefail
build=$1 version=$2 plugin=${3:-}

scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
root=$scratch/root
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

files=(usr/bin/brindle-cli usr/share/man/man1/brindle-cli.1)
gui=no
[ -n "$plugin" ] && gui=yes
[ $gui = yes ] && files+=(usr/bin/brindle usr/bin/brindle_t usr/bin/brindle_m
  usr/share/applications/org.brindle.Brindle.desktop usr/share/applications/org.brindle.BrindleT.desktop
  usr/share/applications/org.brindle.BrindleM.desktop
  usr/share/icons/hicolor/scalable/apps/brindle.svg usr/share/metainfo/org.brindle.Brindle.metainfo.xml
  usr/share/man/man1/brindle.1 usr/share/man/man1/brindle_t.1 usr/share/man/man1/brindle_m.1)
for file in "${files[@]}"; do [ -s "$root/$file" ] || fail "not installed: /$file"; done
echo "installed: ${files[*]}"

if [ $gui = yes ]; then
  desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.brindle.Brindle.metainfo.xml" || fail "appstreamcli"
  for entry in "$root"/usr/share/applications/*.desktop; do
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ -x "$root/usr/bin/$exec_line" ] || fail "$entry: Exec=$exec_line is not an installed program"
  done
fi

cli=$root/usr/bin/brindle-cli
[ "$("$cli" --version)" = "brindle-cli $version" ] || fail "brindle-cli --version: $("$cli" --version)"
report=$("$cli" --mean-x 100 --sd-x 15 --mean-y 105 --sd-y 15 --r 0.8 --n 40 --x 120 --y 100)
for line in " Regression equation built from the summary data:  Y =  25.0000 + (0.8000 * X)" \
            " Two-tailed probability = 0.0320" \
            " Estimated percentage of population obtaining a discrepancy more extreme than individual = 1.601049%"; do
  grep -qxF -- "$line" <<<"$report" || fail "the installed brindle-cli's report lacks: $line"
done
grep -q -- '--mean-x' "$root/usr/share/man/man1/brindle-cli.1" || fail "brindle-cli.1 does not describe the options"
echo "installed brindle-cli: worked example and --version $version"

# --chart loads the chart module from the installed library folder, not from the build tree.
if [ $gui = yes ]; then
  module=$(find "$root/usr/lib" -name brindle-chart.so -path '*/brindle/*' | head -n 1)
  [ -n "$module" ] || fail "the chart module is not installed under /usr/lib/.../brindle/"
  "$cli" --mean-x 100 --sd-x 15 --mean-y 105 --sd-y 15 --r 0.8 --n 40 --x 120 --y 100 \
    --chart "$scratch/chart.svg" >/dev/null || fail "the installed brindle-cli --chart: exit code $?"
  grep -q '<svg' "$scratch/chart.svg" || fail "the installed brindle-cli --chart wrote no SVG"
  echo "installed brindle-cli --chart: ${module#"$root"}"
fi

[ $gui = yes ] || exit 0

# The program's folder is read-only for the user who runs it; HOME is that user's own, empty.
user_home=$scratch/home
runtime=$scratch/runtime
mkdir -p "$user_home" "$runtime" "$scratch/plugins/generic"
cp "$plugin" "$scratch/plugins/generic/"
chmod -R a+rX "$scratch/plugins"
if [ "$(id -u)" -eq 0 ]; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null ||
    { echo "SKIP: running as root and cannot drop to the user nobody with setpriv"; exit 77; }
  chown nobody:nogroup "$user_home" "$runtime"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  who="nobody"
else
  chmod a-w "$root/usr/bin"
  as_user=()
  who="$(id -un), with /usr/bin read-only"
fi
chmod 700 "$runtime"
run_brindle() {  # STEP
  "${as_user[@]}" env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$user_home" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$scratch/plugins" QT_QPA_GENERIC_PLUGINS="brindle_drive:$1" \
    timeout 120 "$root/usr/bin/brindle" || fail "brindle, step $1: exit code $?"
}
saved=$user_home/.local/share/brindle/brindle.txt
beside=$root/usr/bin/brindle.txt

run_brindle compute
[ -f "$saved" ] || fail "Compute saved no statistics in $saved"
[ "$(cat "$saved")" = "100 15 105 15 0.8 40 120 100 " ] || fail "$saved holds '$(cat "$saved")'"
[ ! -e "$beside" ] || fail "a file beside the installed program: $beside"
run_brindle restore
run_brindle clear
[ ! -e "$saved" ] || fail "Clear Data left $saved"
echo "installed brindle as $who: Compute saved to ~/.local/share/brindle/brindle.txt, the next start read it back, Clear Data deleted it"
