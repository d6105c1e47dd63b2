#!/bin/sh
# A pass's cost with 1 volume (/ alone) and with 24 (/ plus 23 tmpfs under /media), the drive
# layer and the bare loop in turn, ROUNDS times each, in a private mount namespace (needs root).
#   bench/pass_cost.sh build/bench/bench/zalvek_pass_cost [rounds] [passes] [other builds...]
# Other builds of the program (an older commit's, say) run in the same rounds, named by path.
set -eu
program=$(realpath "$1")
rounds=${2:-5}
passes=${3:-2000}
shift $(($# < 3 ? $# : 3))
exec unshare -m --propagation private sh -eu -c '
program=$1 rounds=$2 passes=$3
shift 3
# Hide whatever this machine has mounted under /home, /media, /tmp and /var/tmp behind a bind
# mount of an empty directory, which the drive layer leaves out (an empty tmpfs would be asked
# again at every pass, and cost the drive layer what the bare loop does not pay).
empty=$(mktemp -d /var/lib/zalvek-bench.XXXXXX 2>/dev/null || mktemp -d)
for dir in /home /media /tmp /var/tmp; do
  if [ -d $dir ] && findmnt -rn -o TARGET | grep -q "^$dir"; then mount --bind "$empty" $dir; fi
done
for volumes in 1 24; do
  if [ $volumes = 24 ]; then
    mount -t tmpfs -o size=64m media /media
    i=1
    while [ $i -le 22 ]; do mkdir /media/v$i; mount -t tmpfs -o size=8m v$i /media/v$i; i=$((i+1)); done
  fi
  r=0
  while [ $r -lt $rounds ]; do
    echo "volumes=$volumes $($program drives $passes)"
    for other in "$@"; do echo "volumes=$volumes $other: $($other drives $passes)"; done
    echo "volumes=$volumes $($program bare $passes)"
    r=$((r+1))
  done
done
rmdir "$empty" 2>/dev/null || true
' sh "$program" "$rounds" "$passes" "$@"
