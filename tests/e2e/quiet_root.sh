#!/bin/sh
# Runs a command in a private mount namespace whose / is a tmpfs that nothing writes to, so that
# the free space of C: stays the same however busy the machine's own disk is, with VOLUMES - 1
# more tmpfs under /media (needs root):
#   tests/e2e/quiet_root.sh VOLUMES COMMAND [ARGUMENTS...]
# The machine's folders are bound into the new root (without the mounts below them, but for
# /dev's), so the mount table is about as long as a desktop's; the drive layer leaves bind mounts
# of folders out, so / and the tmpfs under /media are the only volumes it finds. /tmp is the
# machine's own, so that what the command writes there does not change the free space of /.
set -eu
volumes=$1
shift
root=$(mktemp -d /tmp/zalvek-quiet-root.XXXXXX)
status=0
unshare -m --propagation private sh -eu -c '
root=$1 volumes=$2 here=$(pwd)
shift 2
mount -t tmpfs -o size=64m,mode=755 zalvek-root "$root"
for entry in /*; do
  name=${entry#/}
  case $name in media|tmp) continue ;; esac
  if [ -L "$entry" ]; then
    cp -P "$entry" "$root/$name"
  elif [ -d "$entry" ]; then
    mkdir "$root/$name"
    if [ "$name" = dev ]; then mount --rbind /dev "$root/dev"; else mount --bind "$entry" "$root/$name"; fi
  fi
done
mkdir "$root/tmp" "$root/media"
chmod 1777 "$root/tmp"
mount --bind /tmp "$root/tmp"
i=1
while [ $i -lt "$volumes" ]; do
  mkdir "$root/media/v$i"
  mount -t tmpfs -o size=8m "v$i" "$root/media/v$i"
  i=$((i + 1))
done
cd "$root"
mkdir .old
pivot_root . .old
umount -l /.old
rmdir /.old
cd "$here"
exec "$@"
' sh "$root" "$volumes" "$@" || status=$?
rmdir "$root" 2>/dev/null || true
exit $status
