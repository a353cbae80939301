#!/usr/bin/env bash
# Makes the Debian package with CPack, as the README says, into a temporary folder and checks it: the
# version is the one brindle-cli --version prints, dpkg-shlibdeps found the libraries the programs link
# (Qt only when the window programs are built), it holds the programs, the copyright file and the
# changelog, brindle-cli's manual page describes its output columns, and lintian finds no error and no
# warning in it.
# The package holds the browser page too, which must have been built first (the web preset).
# Usage: package_test.sh BUILD_DIR VERSION GUI(ON|OFF) WEB_PAGE
set -euo pipefail
build=$1 version=$2 gui=$3 web_page=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -f "$web_page" ] ||
  fail "the browser page $web_page has not been built (cmake --preset web && cmake --build --preset web)"
(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
package=$(find "$scratch" -maxdepth 1 -name 'brindle_*.deb')
[ -n "$package" ] || fail "no brindle_*.deb made"
echo "package: $(basename "$package")"
dpkg-deb -f "$package" Package Version Architecture Depends

[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$package" Version)"
[ "$("$build/cli/brindle-cli" --version)" = "brindle-cli $version" ] || fail "brindle-cli --version differs"
depends=$(dpkg-deb -f "$package" Depends)
grep -q 'libc6 (>=' <<<"$depends" || fail "Depends lacks libc6: $depends"
if [ "$gui" = ON ]; then
  grep -q 'libqt6widgets6 (>=' <<<"$depends" || fail "Depends lacks libqt6widgets6: $depends"
fi
contents=$(dpkg-deb -c "$package")
programs=(brindle-cli)
[ "$gui" = ON ] && programs+=(brindle brindle_t brindle_m)
for program in "${programs[@]}"; do
  grep -q " ./usr/bin/$program\$" <<<"$contents" || fail "the package lacks /usr/bin/$program"
done
files=(usr/share/doc/brindle/copyright usr/share/doc/brindle/changelog.gz usr/share/man/man1/brindle-cli.1.gz
       usr/share/brindle/web/brindle.html)
for file in "${files[@]}"; do
  grep -q " ./$file\$" <<<"$contents" || fail "the package lacks /$file"
done

dpkg-deb -x "$package" "$scratch/root"
empty=$(cd "$scratch/root" && find . -type d -empty)
[ -z "$empty" ] || fail "the package holds empty folders: $empty"
grep -q '^License: GPL-3+$' "$scratch/root/usr/share/doc/brindle/copyright" || fail "the copyright file names no GPL-3+"
gzip -dc "$scratch/root/usr/share/doc/brindle/changelog.gz" >"$scratch/changelog"
changelog_version=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$changelog_version" = "$version" ] || fail "the changelog's latest entry is for $changelog_version"
page=$(gzip -dc "$scratch/root/usr/share/man/man1/brindle-cli.1.gz")
for text in '.SH "OUTPUT COLUMNS"' '.SH EXAMPLES' 'percent_beyond' 'upper_percent' '--mean-x'; do
  grep -qF -- "$text" <<<"$page" || fail "brindle-cli.1.gz lacks $text"
done

command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-dependencies installs it)"
as_root=()
[ "$(id -u)" -eq 0 ] && as_root=(--allow-root)
lintian "${as_root[@]}" --fail-on error,warning "$package" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log"; fail "lintian"; }
echo "lintian: no error or warning"
