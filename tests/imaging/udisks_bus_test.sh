#!/usr/bin/env bash
# Disks opened through udisks2 for ordinary users, end to end: a real udisksd and polkitd on a
# private system bus, a loop device made from a small image, and `image-forge-cli backup` run as
# the user "nobody", whom this test's polkit rule allows, and as "daemon", whom it refuses.
# Neither user may open the device itself, so both copies can only come through the bus.
#
# Nothing of the machine's is used or changed: the bus listens on a socket in a temporary
# folder, polkitd reads its rules from a folder mounted over /etc/polkit-1/rules.d in a mount
# namespace of its own, and udisksd runs in one with an empty /run that holds only the device
# database entry of the loop device (no device manager runs here to make one).
#
# Usage: udisks_bus_test.sh PROGRAM_FOLDER. Exits 77 with the reason where the machine lacks
# something the test needs.
set -euo pipefail

cli="$1/image-forge-cli"
udisksd=/usr/libexec/udisks2/udisksd
polkitd=/usr/lib/polkit-1/polkitd

skip() {
  echo "SKIP: $*"
  exit 77
}
fail() {
  echo "FAIL: $*"
  exit 1
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }
started_ms=$(now_ms)
step() { echo "[$(($(now_ms) - started_ms)) ms] $*"; }

((EUID == 0)) || skip "loop devices and private daemons need root"
for tool in dbus-daemon gdbus losetup unshare setpriv mount cmp; do
  command -v "$tool" >/dev/null || skip "$tool is missing"
done
[[ -x "$udisksd" ]] || skip "udisksd is missing (Debian package udisks2)"
[[ -x "$polkitd" ]] || skip "polkitd is missing (Debian package polkitd)"
[[ -x "$cli" ]] || fail "no $cli"
id nobody >/dev/null 2>&1 && id daemon >/dev/null 2>&1 || skip "the users nobody and daemon are missing"

work=$(mktemp -d)
chmod 0755 "$work"
pids=()
loop=""
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [[ -n "$loop" ]]; then losetup -d "$loop" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The disk: 3 MiB and 512 bytes of random bytes (its last piece is shorter than a copy's chunk).
head -c $((3 * 1024 * 1024 + 512)) /dev/urandom >"$work/disk.img"
if ! loop=$(losetup --find --show "$work/disk.img" 2>"$work/losetup.err"); then
  loop=""
  skip "no loop device: $(cat "$work/losetup.err")"
fi
[[ -r /sys/block/${loop#/dev/}/dev ]] || skip "$loop has no entry in sysfs"
device_number=$(cat "/sys/block/${loop#/dev/}/dev")
step "loop device $loop ($device_number)"

# The private system bus; dbus-daemon prints its address once it listens.
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow send_type="signal"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
CONF
mkfifo "$work/address"
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/address" &
pids+=($!)
read -r -t 30 address <"$work/address" || fail "the private bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket"
step "private system bus at $address"

# polkit: "nobody" may open devices through udisks2 without being asked, "daemon" may not.
mkdir -m 0755 "$work/rules"
cat >"$work/rules/00-image-forge-test.rules" <<'RULES'
polkit.addRule(function(action, subject) {
  if (action.id.indexOf("org.freedesktop.udisks2.open-device") == 0) {
    return subject.user == "nobody" ? polkit.Result.YES : polkit.Result.NO;
  }
});
RULES
chmod 0644 "$work/rules/00-image-forge-test.rules"
unshare --mount --propagation private sh -c \
  'mount --bind "$1" /etc/polkit-1/rules.d && exec "$2" --no-debug' \
  polkitd "$work/rules" "$polkitd" >"$work/polkitd.log" 2>&1 &
pids+=($!)
gdbus wait --system --timeout 30 org.freedesktop.PolicyKit1 ||
  skip "polkitd did not start on the private bus: $(cat "$work/polkitd.log")"
step "polkitd on the bus"

# udisksd learns of block devices from the device database, which only the device manager
# writes; here an empty /run of its own holds the entry of the loop device alone.
unshare --mount --propagation private sh -c \
  'mount -t tmpfs tmpfs /run && mkdir -p /run/udev/data && echo I:1 >"/run/udev/data/b$1" &&
   exec "$2"' udisksd "$device_number" "$udisksd" >"$work/udisksd.log" 2>&1 &
pids+=($!)
gdbus wait --system --timeout 30 org.freedesktop.UDisks2 ||
  skip "udisksd did not start on the private bus: $(cat "$work/udisksd.log")"
step "udisksd on the bus"

mkdir -m 0777 "$work/out"
run_as() {
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups \
    env DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SYSTEM_BUS_ADDRESS" "$@"
}
run_as nobody test -r "$loop" && skip "nobody may read $loop directly: the test would prove nothing"

# Allowed: the copy equals the disk.
status=0
run_as nobody "$cli" backup --disk "$loop" -o "$work/out/nobody.img" >"$work/nobody.out" 2>&1 ||
  status=$?
cat "$work/nobody.out"
((status == 0)) || fail "backup as nobody ended with $status"
cmp "$work/disk.img" "$work/out/nobody.img" || fail "the copy differs from the disk"
step "backup as nobody through udisks2: $(stat -c %s "$work/out/nobody.img") bytes, equal to the disk"

# Refused: the permission message, and no image.
status=0
run_as daemon "$cli" backup --disk "$loop" -o "$work/out/daemon.img" >"$work/daemon.out" 2>&1 ||
  status=$?
cat "$work/daemon.out"
((status == 1)) || fail "backup as daemon ended with $status, not 1"
grep -q "needs read permission" "$work/daemon.out" || fail "no permission message for daemon"
[[ ! -e "$work/out/daemon.img" ]] || fail "a refused backup left an image"
step "backup as daemon refused by polkit"
echo "PASS"
