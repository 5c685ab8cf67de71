#!/usr/bin/env bash
# Counts the instructions (callgrind's total Ir) of one scripted deal through
# the built climb, of the floor program that only reads the same input and
# writes the same transcript, and of an empty C++ program; prints the counts
# and the ratios, and fails when the deal costs more than 1.5 times the floor.
#   bench/instructions.sh [BUILD_DIR]    (default build/bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
input=$root/tests/game/transcripts/full_deal.in
transcript=$root/tests/game/transcripts/full_deal.out

instructions() {
  local stdin=$1
  shift
  local log
  log=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" < "$stdin" > /dev/null
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}

climb=$(instructions "$input" "$build/climb")
floor=$(instructions "$input" "$build/bench/climb_floor" "$transcript")
empty=$(instructions /dev/null "$build/bench/climb_empty")

printf '%-40s %12d Ir\n' 'scripted deal through climb:' "$climb"
printf '%-40s %12d Ir\n' 'floor (read input, write transcript):' "$floor"
printf '%-40s %12d Ir\n' 'empty C++ program:' "$empty"
awk -v c="$climb" -v f="$floor" -v e="$empty" 'BEGIN {
  printf "deal / floor: %.2f (target at most 1.50)\n", c / f
  printf "deal / empty program: %.2f\n", c / e
  printf "deal beyond the floor: %d Ir\n", c - f
  exit (c > 1.5 * f) ? 1 : 0
}'
