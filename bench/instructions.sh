#!/usr/bin/env bash
# Counts the instructions (callgrind's total Ir) of whole deals through the
# built climb, of the floor program that only reads the same input and
# writes the same transcript, and of an empty C++ program. The game's own
# work is what it costs above the empty program; it is measured against the
# floor's own work, and the script fails when that ratio is above its limit on
# any deal, or when climb does not write the deal's transcript.
# The deals: the scripted one, the same with a refusal of every kind at
# every turn, and three short ones played as their hints suggest
# (bench/by_hints.py), where what every run pays before the first prompt
# weighs most.
# Then the search: instructions per playout and per decision of the strong
# strategy in a short arena match, per decision of the expert and reader strategies, and
# per generation of the legal moves of the hardest 20-card hands found, against their budgets; and the greedy
# choice, table-based and packed.
#   bench/instructions.sh [BUILD_DIR]    (default build/bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
limit=2.0

# instructions STDIN PROGRAM ARGUMENT...: the instructions of the run; its
# standard output goes to $written.
written=$(mktemp)
trap 'rm -f "$written"' EXIT
instructions() {
  local stdin=$1
  shift
  local log
  log=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" "$@" < "$stdin" > "$written"
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
  rm -f "$log"
}

empty=$(instructions /dev/null "$build/bench/climb_empty")
status=0
# Each deal, and climb's options for it.
deals=("tests/game/transcripts/full_deal" "" "bench/refusals" ""
  "bench/hints_3" "--seed=3" "bench/hints_5" "--seed=5" "bench/hints_11" "--seed=11")
for ((d = 0; d < ${#deals[@]}; d += 2)); do
  deal=$root/${deals[d]}
  read -ra options <<< "${deals[d + 1]}"
  climb=$(instructions "$deal.in" "$build/climb" "${options[@]}")
  cmp -s "$written" "$deal.out" || { echo "climb ${options[*]} < ${deals[d]}.in does not write ${deals[d]}.out" >&2; status=1; }
  floor=$(instructions "$deal.in" "$build/bench/climb_floor" "$deal.out")
  printf '\n%s\n' "${deals[d]}.in ${options[*]}"
  printf '  %-38s %10d Ir\n' 'climb, the whole deal:' "$climb" \
    'floor (reads the input, writes it out):' "$floor" 'empty C++ program:' "$empty"
  awk -v c="$climb" -v f="$floor" -v e="$empty" -v limit="$limit" 'BEGIN {
    printf "  own work: climb %d Ir, floor %d Ir\n", c - e, f - e
    printf "  own-work ratio: %.2f (at most %.1f)\n", (c - e) / (f - e), limit
    exit ((c - e) > limit * (f - e)) ? 1 : 0
  }' || status=1
done

# The search: instructions per playout on the arena's search-landlord match,
# counted inside the playout function alone, and per search decision.
playout_limit=3000
decision_limit=4000000
expert_limit=45000000
reader_limit=45000000
arena=(--deals 3 --landlord search --threads 1)
expert_arena=(--deals 3 --landlord expert --farmers expert --threads 1)
reader_arena=(--deals 3 --landlord reader --farmers reader --threads 1)
# search FUNCTION ARENA-OPTION...: the instructions inside the function, then
# the playouts and the searching decisions the match reports.
search() {
  local function=$1 log report
  shift
  log=$(mktemp)
  report=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" \
    --toggle-collect="$function" "$build/climb-arena" "$@")
  printf '%s %s\n' "$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log")" \
    "$(sed -n 's/^playouts: \([0-9]*\),.*/\1/p; s/^search decisions: \([0-9]*\),.*/\1/p' <<< "$report" | tr '\n' ' ')"
  rm -f "$log"
}
read -r playout_ir decisions playouts < <(search 'greedyPlayout(DealState)' "${arena[@]}")
read -r decision_ir _ < <(search 'strongChoice*' "${arena[@]}")
read -r expert_ir expert_decisions _ < <(search 'strongChoice*' "${expert_arena[@]}")
read -r reader_ir reader_decisions _ < <(search 'strongChoice*' "${reader_arena[@]}")
printf '\nclimb-arena %s\n' "${arena[*]}"
awk -v ir="$playout_ir" -v n="$playouts" -v dir="$decision_ir" -v d="$decisions" \
  -v pl="$playout_limit" -v dl="$decision_limit" 'BEGIN {
    printf "  %d playouts, %.0f Ir each (at most %d)\n", n, ir / n, pl
    printf "  %d strong decisions, %.0f Ir each (at most %d)\n", d, dir / d, dl
    exit (ir > pl * n || dir > dl * d) ? 1 : 0
  }' || status=1
# per_decision NAME IR DECISIONS LIMIT: the instructions of each decision against their budget.
per_decision() {
  awk -v name="$1" -v ir="$2" -v d="$3" -v limit="$4" 'BEGIN {
    printf "  %d %s decisions, %.0f Ir each (at most %d)\n", d, name, ir / d, limit
    exit (ir > limit * d) ? 1 : 0
  }'
}
printf 'climb-arena %s\n' "${expert_arena[*]}"
per_decision expert "$expert_ir" "$expert_decisions" "$expert_limit" || status=1
printf 'climb-arena %s\n' "${reader_arena[*]}"
per_decision reader "$reader_ir" "$reader_decisions" "$reader_limit" || status=1

# The legal moves: the 20-card hands with the most plays that a search finds,
# and a few made by hand, each generated ten times (so that the one-time
# binding of the first call is spread), counted inside the generator alone:
# the function that returns a new list, around the one that fills a list
# (collection toggles at each, so only the outer one is named).
legal_limit=30000
repeat=10
mapfile -t hands < <("$build/bench/climb_legal_moves" | sort -rn | uniq | head -6 | cut -f2)
hands+=('3 3 3 4 4 4 5 5 5 6 6 6 7 8 9 10 J Q K A' '3 3 3 3 4 4 4 4 5 5 5 5 6 6 6 6 7 8 9 10'
  '5 5 5 6 6 6 7 7 7 8 8 8 3 4 9 10 J Q K A' '3 3 3 3 4 4 4 5 5 5 6 6 6 7 7 7 9 9 9 9')
printf '\nlegal moves, leading, of 20-card hands (at most %d Ir each)\n' "$legal_limit"
worst=0
for hand in "${hands[@]}"; do
  log=$(mktemp)
  plays=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" \
    --toggle-collect='packedLegalMoves(unsigned long, bool, PackedPlay const&)' \
    "$build/bench/climb_legal_moves" --repeat "$repeat" "$hand" | cut -d' ' -f1)
  ir=$(( $(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log") / repeat ))
  rm -f "$log"
  printf '  %6d Ir  %4d plays  %s\n' "$ir" "$plays" "$hand"
  (( ir > worst )) && worst=$ir
done
printf '  worst: %d Ir\n' "$worst"
(( worst <= legal_limit )) || status=1

# The greedy choice, table-based (the rank table filled and analysed first)
# and packed, on 20,000 random states each way; printed, not budgeted.
printf '\ngreedy choice, 20,000 random states\n'
for mode in leading following; do
  for function in tableChoices packedChoices; do
    log=$(mktemp)
    valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file="$log" \
      --toggle-collect="*$function*" "$build/bench/climb_greedy_choices" "$mode" > /dev/null
    printf '  %-9s %-13s %5d Ir a choice\n' "$mode" "$function" \
      $(( $(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log") / 20000 ))
    rm -f "$log"
  done
done
exit $status
