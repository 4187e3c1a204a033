#!/usr/bin/env bash
# Runs the test command on a fresh Debian system: a new chroot of SUITE (bookworm unless named) made
# with debootstrap, the committed checkout cloned into it, scripts/test.sh run inside. What the image
# we work on has installed by hand cannot make it pass there.
#
# usage: bash scripts/fresh-chroot-test.sh [--keep] [--root DIR] [SUITE] [-- COMMAND...]
#   SUITE        a Debian release with a security archive: bookworm (the default), trixie
#   --keep       leave the chroot in place afterwards (its path is printed)
#   --root DIR   use a chroot this script made and kept before, instead of making one (quicker
#                when repeating one stage; it is then no longer fresh)
#   COMMAND      what to run in the checkout instead of `bash scripts/test.sh`
# MOX_JOBS is passed on (the build's parallel jobs). Needs root and debootstrap. The mounts it makes
# (proc, a private devpts, tmpfs on /dev/shm) are removed on every exit, and the chroot too unless kept.
set -euo pipefail
# One block, read whole before it runs: editing the script during a run cannot change that run.
{

keep=0
root=""
suite=bookworm
while (($#)); do
  case $1 in
    --keep) keep=1; shift ;;
    --root) root=${2:?--root needs a folder}; shift 2 ;;
    --) shift; break ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) suite=$1; shift ;;
  esac
done
command=("$@")
((${#command[@]})) || command=(bash scripts/test.sh)

checkout=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot and mount)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 2; }

made=0
if [ -z "$root" ]; then
  root=$(mktemp -d "/var/tmp/mox-chroot-$suite.XXXXXX")
  # mktemp makes it 0700: the chroot's /, which every account in it (postgres for the tests) must enter.
  chmod 755 "$root"
  made=1
fi
root=$(cd "$root" && pwd)
case $root in
  "$checkout" | "$checkout"/*) echo "the chroot must not be inside the checkout" >&2; exit 2 ;;
esac

mounted=()
mount_in() {  # mount_in TARGET-IN-CHROOT MOUNT-ARGS...
  local target=$root$1
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted=("$target" "${mounted[@]}")
}

# Unmounts in reverse order; the chroot is removed only when nothing is mounted under it any more.
cleanup() {
  local rc=$? target
  trap - EXIT INT TERM
  for target in "${mounted[@]}"; do
    umount "$target" 2>/dev/null || umount -l "$target" 2>/dev/null || echo "could not unmount $target" >&2
  done
  if ((made && !keep)); then
    if grep -q " $root/" /proc/self/mountinfo; then
      echo "left $root in place: something is still mounted under it" >&2
    else
      rm -rf --one-file-system "$root"
    fi
  elif ((keep)); then
    echo "chroot kept: $root (again with: --root $root)"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ((made)); then
  echo "debootstrap $suite into $root"
  # git: a fresh CI machine has it, as it clones the checkout.
  debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$root" http://deb.debian.org/debian \
    >"$root.debootstrap.log" 2>&1 || { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
  rm -f "$root.debootstrap.log"
  # The release with its point updates and security fixes, as a machine installed today has it.
  cat >"$root/etc/apt/sources.list" <<EOF
deb http://deb.debian.org/debian $suite main
deb http://deb.debian.org/debian $suite-updates main
deb http://deb.debian.org/debian-security $suite-security main
EOF
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # The certificate authorities this machine trusts besides Debian's (a proxy in front of the
  # package registries may sign with one of them): CI on this machine trusts them too.
  if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    chroot "$root" update-ca-certificates >/dev/null 2>&1
  fi
fi

# The committed tree, cloned as CI clones it, with the third-party test data beside it where CI has it.
# A kept chroot's checkout moves to the new commit and keeps its build folder.
mkdir -p "$root/mox"
if [ ! -d "$root/mox/checkout/.git" ]; then
  git clone --quiet --no-hardlinks "$checkout" "$root/mox/checkout"
fi
git -C "$root/mox/checkout" fetch --quiet "$checkout" HEAD
git -C "$root/mox/checkout" checkout --quiet --force --detach FETCH_HEAD
rm -rf "$root/mox/shared"
if [ -d "$checkout/../shared/testdata" ]; then
  mkdir -p "$root/mox/shared"
  cp -a "$checkout/../shared/testdata" "$root/mox/shared/"
fi

mount_in /proc -t proc proc
# A private pseudo-terminal instance: the tests open terminals, and none of the host's is touched.
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts
mount_in /dev/shm -t tmpfs -o mode=1777,size=1g tmpfs

if ((made)); then
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get -qq update
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive \
    apt-get -qq -y upgrade >/dev/null
fi
versions() {
  chroot "$root" dpkg-query -W -f='libc6 ${Version}, ' libc6
  chroot "$root" sh -c 'if command -v gcc >/dev/null; then gcc --version | head -n 1; else echo "no gcc yet"; fi'
}
echo "$suite chroot, $(date -u '+%Y-%m-%d %H:%M UTC'): $(versions)"

# CI's environment: root, no terminal on standard input, CI set.
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI=true \
  NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt \
  ${MOX_JOBS:+MOX_JOBS=$MOX_JOBS} ${MOX_FUZZ_SECONDS:+MOX_FUZZ_SECONDS=$MOX_FUZZ_SECONDS} \
  sh -c 'cd /mox/checkout && exec "$@"' sh "${command[@]}" </dev/null && rc=0 || rc=$?
echo "$suite chroot, $(date -u '+%Y-%m-%d %H:%M UTC'): $(versions); the command exited $rc"
exit "$rc"
}
