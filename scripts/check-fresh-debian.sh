#!/usr/bin/env bash
# Runs the README's two set-up commands on a fresh machine: makes a minimal Debian 12 root with
# mmdebstrap (variant minbase, plus sudo and ca-certificates), with this machine's apt sources,
# apt acquisition settings, certificate authorities and npm configuration, so that the package
# clients reach their registries as they do here; copies the checkout in (its HEAD and the
# uncommitted changes of tracked files); and, as an ordinary user with sudo, runs
# scripts/sample.sh, the README's Install steps to a prefix in the home folder (whose
# programs must then run from there) and scripts/test.sh in it. Fails when any step fails.
#
#   scripts/check-fresh-debian.sh [--full | --quick] [--keep]
#
#   --full   the whole test command (the default on a machine of 8 or more cores)
#   --quick  the set-up of both commands, the sample, and the plain test build with its tests
#            (scripts/test.sh --plain; the default on fewer cores, where the whole test command
#            twice, here and in the fresh root, would not fit in CI's time)
#   --keep   leaves the root in place and prints where it is
#
# Needs root (it runs itself through sudo otherwise) for mmdebstrap, the mounts and chroot.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

mode=
keep=0
for argument; do
  case $argument in
    --full) mode=full ;;
    --quick) mode=quick ;;
    --keep) keep=1 ;;
    *) echo "usage: scripts/check-fresh-debian.sh [--full | --quick] [--keep]" >&2; exit 2 ;;
  esac
done
if [ -z "$mode" ]; then
  if [ "$(nproc)" -ge 8 ]; then mode=full; else mode=quick; fi
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -- "$0" "--$mode" $( ((keep)) && echo --keep)
fi
command -v mmdebstrap >/dev/null || { echo "check-fresh-debian: mmdebstrap is missing (scripts/setup.sh test)" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/var/tmp}/marlix-fresh-debian.XXXXXX")
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; --i)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  if ((keep)); then
    echo "check-fresh-debian: the root stays in $root"
  elif ! grep -q " $root" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "check-fresh-debian: $root still has mounts; not removed" >&2
  fi
}
trap cleanup EXIT

# This machine's apt sources (one-line and deb822 files) and acquisition settings.
sources=()
[ -s /etc/apt/sources.list ] && grep -q '^[[:space:]]*deb' /etc/apt/sources.list && sources+=(/etc/apt/sources.list)
for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
aptopts=()
for file in /etc/apt/apt.conf.d/*; do
  [ -f "$file" ] && grep -qE '^[[:space:]]*Acquire' "$file" && aptopts+=("--aptopt=$file")
done

echo "check-fresh-debian: making a minimal Debian 12 root in $root"
mmdebstrap --quiet --variant=minbase --include=sudo,ca-certificates "${aptopts[@]}" \
  bookworm "$root" "${sources[@]}"

# Certificate authorities, name resolution and npm's registry settings as on this machine.
if compgen -G "/usr/local/share/ca-certificates/*" >/dev/null; then
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null
fi
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
for file in /etc/npmrc /usr/etc/npmrc; do
  [ -f "$file" ] && cp "$file" "$root/etc/npmrc"
done

# A newcomer with sudo, and the checkout in their home.
chroot "$root" useradd --create-home --shell /bin/bash newcomer
echo 'newcomer ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/newcomer"
chmod 0440 "$root/etc/sudoers.d/newcomer"
git clone --quiet --no-local "$top" "$root/home/newcomer/marlix"
git -C "$top" diff --binary HEAD | git -C "$root/home/newcomer/marlix" apply --allow-empty
chroot "$root" chown -R newcomer:newcomer /home/newcomer/marlix

mount_in() {
  mount "$@"
  mounts+=("${@: -1}")
}
mount_in -t proc proc "$root/proc"
mount_in -t sysfs sysfs "$root/sys"
mount_in --bind /dev "$root/dev"
mount_in --bind /dev/pts "$root/dev/pts"
mount_in -t tmpfs tmpfs "$root/dev/shm"

case $mode in
  full) tests="scripts/test.sh" ;;
  quick) tests="scripts/test.sh --plain" ;;
esac
# The sample first, with only its own packages; then the README's Install steps to a prefix
# in the home folder, whose programs must run from there as they are; then the tests.
cat >"$root/home/newcomer/check.sh" <<SCRIPT
set -euo pipefail
cd ~/marlix
scripts/sample.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release >/dev/null
cmake --install build-release --prefix "\$HOME/.local" >/dev/null
for program in marlix marlix-preview marlix-virtual-printer; do
  status=0
  output=\$("\$HOME/.local/bin/\$program" --help 2>&1) || status=\$?
  if ((status > 2)) || ! grep -q usage <<<"\$output"; then
    echo "check-fresh-debian: installed \$program does not run (exit \$status): \$output" >&2
    exit 1
  fi
done
echo "check-fresh-debian: installed to ~/.local; marlix, marlix-preview and marlix-virtual-printer run from there"
$tests
SCRIPT
echo "check-fresh-debian: running scripts/sample.sh, the Install steps, then $tests ($mode check)"
chroot --userspec=newcomer:newcomer "$root" /usr/bin/env -i HOME=/home/newcomer USER=newcomer \
  LOGNAME=newcomer PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 TERM=dumb \
  /bin/bash /home/newcomer/check.sh
echo "check-fresh-debian: both commands passed in a fresh Debian 12 root ($mode check)"
