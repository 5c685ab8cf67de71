#!/usr/bin/env bash
# Counts the instructions (callgrind's total Ir) of whole scripted deals
# through the built climb, of the floor program that only reads the same input
# and writes the same transcript, and of an empty C++ program. The game's own
# work is what it costs above the empty program; it is measured against the
# floor's own work, and the script fails when that ratio is above 2.0 on
# either deal.
#   bench/instructions.sh [BUILD_DIR]    (default build/bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
limit=2.0

instructions() {
  local stdin=$1
  shift
  local log
  log=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" < "$stdin" > /dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}

empty=$(instructions /dev/null "$build/bench/climb_empty")
status=0
for deal in "$root/tests/game/transcripts/full_deal" "$root/bench/refusals"; do
  climb=$(instructions "$deal.in" "$build/climb")
  floor=$(instructions "$deal.in" "$build/bench/climb_floor" "$deal.out")
  printf '\n%s\n' "${deal#"$root"/}.in"
  printf '  %-38s %10d Ir\n' 'climb, the whole deal:' "$climb" \
    'floor (reads the input, writes it out):' "$floor" 'empty C++ program:' "$empty"
  awk -v c="$climb" -v f="$floor" -v e="$empty" -v limit="$limit" 'BEGIN {
    printf "  own work: climb %d Ir, floor %d Ir\n", c - e, f - e
    printf "  own-work ratio: %.2f (at most %.1f)\n", (c - e) / (f - e), limit
    exit ((c - e) > limit * (f - e)) ? 1 : 0
  }' || status=1
done
exit $status
