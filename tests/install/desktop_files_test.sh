#!/usr/bin/env bash
# What `cmake --install` puts on the desktop, checked where it lands: the menu entry and the
# AppStream metadata pass the desktop's own validators, the icon is in the hicolor theme at every
# size it claims, and entry, icon, metadata and program name each other consistently. The
# settings file goes among the system's settings, with a link in the program folder, and a
# later install keeps a changed one.
#   desktop_files_test.sh BUILD_DIR APP_ID
# Exit codes: 0 passed, 1 failed, 77 skipped (a validator is missing on this machine).
set -uo pipefail
build=$1
id=$2

source "$(dirname "$0")/checks.sh"
require_tools desktop-file-validate appstreamcli python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

prefix=$work/usr
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install failed"
  exit 1
fi
share=$prefix/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

# The validators: desktop-file-validate prints hints it would not fail on; errors and warnings
# fail here.
[[ -f "$desktop" ]] || fail "no menu entry $desktop"
if ! output=$(desktop-file-validate "$desktop" 2>&1) || grep -Eq 'error|warning' <<<"$output"; then
  fail "desktop-file-validate: $output"
fi
[[ -f "$metainfo" ]] || fail "no AppStream metadata $metainfo"
if ! output=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
  fail "appstreamcli validate: $output"
fi

# Entry, icon, metadata and programs agree with one another.
python3 - "$prefix" "$id" <<'PYTHON' || failures=$((failures + 1))
import configparser, struct, sys, xml.etree.ElementTree as ET
from pathlib import Path

prefix, app_id = Path(sys.argv[1]), sys.argv[2]
share = prefix / "share"
problems = []

entry = configparser.ConfigParser(interpolation=None, strict=False)
entry.optionxform = str
entry.read(share / "applications" / f"{app_id}.desktop", encoding="utf-8")
section = entry["Desktop Entry"]
exec_words = section["Exec"].split()
if exec_words != ["image-forge", "%f"]:
    problems.append(f"Exec is {section['Exec']!r}, not 'image-forge %f'")
if not (prefix / "bin" / exec_words[0]).exists():
    problems.append(f"Exec names {exec_words[0]}, which is not installed in bin/")
if "application/x-cd-image" not in section["MimeType"].split(";"):
    problems.append(f"MimeType {section['MimeType']!r} lacks application/x-cd-image")
if section["Icon"] != app_id:
    problems.append(f"Icon is {section['Icon']!r}, not {app_id}")

# Every PNG of the theme is as large as its folder says, and every usual size is there.
theme = share / "icons" / "hicolor"
sizes = set()
for png in theme.glob(f"*/apps/{app_id}.png"):
    data = png.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        problems.append(f"{png} is no PNG")
        continue
    width, height = struct.unpack(">II", data[16:24])
    folder = png.parent.parent.name
    if folder != f"{width}x{height}":
        problems.append(f"{png}: {width}x{height} pixels in the folder {folder}")
    sizes.add(width)
missing = {16, 22, 24, 32, 48, 64, 128, 256} - sizes
if missing:
    problems.append(f"no icon of the sizes {sorted(missing)}")
svg = theme / "scalable" / "apps" / f"{app_id}.svg"
try:
    root = ET.parse(svg).getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg" or not root.get("viewBox"):
        problems.append(f"{svg} is no SVG with a viewBox")
except (OSError, ET.ParseError) as error:
    problems.append(f"scalable icon: {error}")

# The metadata launches this entry, names this icon and these programs, and its screenshots.
component = ET.parse(share / "metainfo" / f"{app_id}.metainfo.xml").getroot()
if component.findtext("id") != app_id:
    problems.append(f"metadata id {component.findtext('id')!r}")
if component.findtext("launchable") != f"{app_id}.desktop":
    problems.append(f"metadata launches {component.findtext('launchable')!r}")
binaries = {b.text for b in component.iter("binary")}
for program in ("image-forge", "image-forge-cli"):
    if program not in binaries:
        problems.append(f"metadata does not provide {program}")
    if not (prefix / "bin" / program).exists():
        problems.append(f"{program} is not installed in bin/")
if component.findtext("provides/mediatype") != "application/x-cd-image":
    problems.append("metadata does not provide application/x-cd-image")
shots = [image.text for image in component.iter("image")]
if not shots or not all(s.startswith("https://") for s in shots):
    problems.append(f"screenshots {shots}")

for problem in problems:
    print("FAIL:", problem)
sys.exit(1 if problems else 0)
PYTHON

# The scalable icon looks as the painted one: rendered at 128 pixels by an independent SVG
# renderer, it differs from the 128-pixel PNG by no more than antialiasing does (a sheen turning
# the wrong way, or a shape out of place, differs several times as much).
icons=$share/icons/hicolor
if command -v rsvg-convert >/dev/null && command -v compare >/dev/null; then
  rsvg-convert -w 128 -h 128 "$icons/scalable/apps/$id.svg" -o "$work/svg128.png" ||
    fail "rsvg-convert cannot render the scalable icon"
  difference=$(compare -metric RMSE "$icons/128x128/apps/$id.png" "$work/svg128.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p')
  python3 -c "import sys; sys.exit(0 if float('${difference:-1}') < 0.04 else 1)" ||
    fail "the scalable icon differs from the painted one (root mean square ${difference:-?})"
else
  echo "note: rsvg-convert or compare is missing; the scalable icon was not rendered"
fi

# config.ini: among the settings, linked from the program folder, kept by a later install, and
# read through the link.
folder=$(dirname "$(readlink -f "$prefix/bin/image-forge-cli")")
config=$prefix/etc/norvessa-image-forge/config.ini
[[ -f "$config" ]] || fail "no $config"
[[ -L "$folder/config.ini" && "$(readlink -f "$folder/config.ini")" == "$(readlink -f "$config")" ]] ||
  fail "$folder/config.ini does not link to $config"
printf '[DefaultLanguage]\nDefault=Probe\n' >"$config"
printf '[MainWnd]\nVersion=probe version\n' >"$folder/Languages/Probe.ini"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "second install failed"
grep -q 'Default=Probe' "$config" || fail "a later install replaced the changed $config"
version=$("$prefix/bin/image-forge-cli" --version)
[[ "$version" == "probe version" ]] ||
  fail "the installed program does not read $config through the link (--version: $version)"

if ((failures > 0)); then
  exit 1
fi
echo "PASS: menu entry, icon, metadata and settings as installed"
