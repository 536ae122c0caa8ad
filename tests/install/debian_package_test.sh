#!/usr/bin/env bash
# The Debian package of this build, as a user gets it: CPack packs what the build installs, the
# package's metadata and contents are checked (dpkg-deb), its dependencies resolve on this
# machine (apt-get, simulated), lintian finds no error in it, and the programs run from a root
# it is unpacked into: --version, an image written with create-iso and listed back through the
# packaged archiver launcher.
#   debian_package_test.sh BUILD_DIR VERSION APP_ID
# Exit codes: 0 passed, 1 failed, 77 skipped (the Debian packaging tools are missing).
set -uo pipefail
build=$1
version=$2
id=$3

source "$(dirname "$0")/checks.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/pack/norvessa-image-forge_${version}_${arch}.deb
if [[ ! -f "$deb" ]]; then
  echo "FAIL: no package $deb; cpack made: $(ls "$work/pack")"
  exit 1
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Metadata.
field() { dpkg-deb --field "$deb" "$1"; }
[[ "$(field Package)" == norvessa-image-forge ]] || fail "Package: $(field Package)"
[[ "$(field Version)" == "$version" ]] || fail "Version: $(field Version), not $version"
[[ "$(field Architecture)" == "$arch" ]] || fail "Architecture: $(field Architecture)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
[[ -n "$(field Description)" ]] || fail "no Description"
depends=$(field Depends)
# 7-Zip behind the archiver launcher, and libraries found in the programs by dpkg-shlibdeps.
for package in 7zip xdg-utils libc6 libqt6widgets6 libisofs6 libburn4 libssl3 libudev1; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles 2>/dev/null | grep -qx /etc/norvessa-image-forge/config.ini ||
  fail "/etc/norvessa-image-forge/config.ini is not a configuration file of the package"

# Contents: every file belongs to root, and each of these is in it.
dpkg-deb --contents "$deb" >"$work/contents"
awk '$2 != "root/root" { print "FAIL: not owned by root:", $0; bad = 1 } END { exit bad }' \
  "$work/contents" || failures=$((failures + 1))
for path in \
  ./usr/bin/image-forge ./usr/bin/image-forge-cli \
  ./usr/lib/norvessa-image-forge/image-forge ./usr/lib/norvessa-image-forge/image-forge-cli \
  ./usr/lib/norvessa-image-forge/extract ./usr/lib/norvessa-image-forge/config.ini \
  ./usr/lib/norvessa-image-forge/Languages/English.ini \
  ./usr/lib/norvessa-image-forge/Languages/German.ini \
  ./usr/lib/norvessa-image-forge/ReportTheme/byte-backup.html \
  ./usr/lib/norvessa-image-forge/ReportTheme/iso-burner.html \
  ./usr/lib/norvessa-image-forge/ReportTheme/iso-creator.html \
  ./usr/lib/norvessa-image-forge/ReportTheme/iso-extractor.html \
  ./usr/lib/norvessa-image-forge/Help/backup/image-forge-free-user-guide.html \
  ./usr/lib/norvessa-image-forge/Help/help/support.html \
  ./etc/norvessa-image-forge/config.ini \
  "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "./usr/share/icons/hicolor/48x48/apps/$id.png" \
  ./usr/share/man/man1/image-forge.1.gz ./usr/share/man/man1/image-forge-cli.1.gz \
  ./usr/share/doc/norvessa-image-forge/copyright ./usr/share/doc/norvessa-image-forge/changelog.gz; do
  grep -Eq "[[:space:]]${path//./\\.}( ->|$)" "$work/contents" || fail "the package lacks $path"
done
for program in image-forge image-forge-cli extract; do
  grep -Eq "^-rwxr-xr-x .* \./usr/lib/norvessa-image-forge/$program\$" "$work/contents" ||
    fail "$program is not an executable of the package"
done

# The dependencies resolve here, as apt-get would install the package.
if command -v apt-get >/dev/null; then
  if ! apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
     ! grep -q '^Inst norvessa-image-forge ' "$work/apt.log"; then
    fail "apt-get cannot install the package here: $(tail -n 5 "$work/apt.log")"
  fi
else
  echo "note: apt-get is missing; the dependencies were not resolved"
fi

# lintian: no errors.
if command -v lintian >/dev/null; then
  if ! lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
    fail "lintian reports errors: $(grep '^E:' "$work/lintian.log")"
  fi
else
  echo "note: lintian is missing; the package was not checked with it"
fi

# The programs from a root the package is unpacked into.
root=$work/root
dpkg-deb --extract "$deb" "$root"
cli=$root/usr/bin/image-forge-cli
shown=$("$cli" --version 2>&1)
[[ "$shown" == "$version" ]] || fail "image-forge-cli --version from the package: '$shown', not $version"
mkdir -p "$work/source/Docs"
echo "packaged" >"$work/source/Docs/readme.txt"
if ! "$cli" create-iso -o "$work/disc.iso" "$work/source/Docs" >"$work/run.log" 2>&1; then
  fail "create-iso from the package: $(cat "$work/run.log")"
elif command -v 7zz >/dev/null; then
  export XDG_DATA_HOME=$work/data
  if ! listing=$("$cli" list "$work/disc.iso" Docs 2>&1) || ! grep -q 'readme.txt' <<<"$listing"; then
    fail "list through the packaged archiver launcher: $listing"
  fi
else
  echo "note: 7zz is missing; the packaged archiver launcher was not run"
fi

if ((failures > 0)); then
  exit 1
fi
echo "PASS: the package's metadata, contents and programs"
