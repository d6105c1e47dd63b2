#!/bin/sh
# A pass's cost with 1 volume (/ alone) and with 24 (/ plus 23 tmpfs under /media), the drive
# layer and the bare loop in turn, ROUNDS times each, in a private mount namespace (needs root).
#   bench/pass_cost.sh build/release/bench/zalvek_pass_cost [rounds] [passes]
set -eu
program=$(realpath "$1")
rounds=${2:-5}
passes=${3:-2000}
exec unshare -m --propagation private sh -eu -c '
program=$1 rounds=$2 passes=$3
# Hide whatever this machine has mounted under /home, /media, /tmp and /var/tmp.
for dir in /home /media /tmp /var/tmp; do
  [ -d $dir ] && mount -t tmpfs -o size=0 none $dir 2>/dev/null || true
done
# An unlimited tmpfs has no blocks and counts as no volume: the table now holds / alone.
for volumes in 1 24; do
  if [ $volumes = 24 ]; then
    mount -t tmpfs -o size=64m media /media
    i=1
    while [ $i -le 22 ]; do mkdir /media/v$i; mount -t tmpfs -o size=8m v$i /media/v$i; i=$((i+1)); done
  fi
  r=0
  while [ $r -lt $rounds ]; do
    echo "volumes=$volumes $($program drives $passes)"
    echo "volumes=$volumes $($program bare $passes)"
    r=$((r+1))
  done
done
' sh "$program" "$rounds" "$passes"
