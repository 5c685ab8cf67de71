#!/bin/bash
# A short recorded bidding match, killed at each write of its record in
# turn, by SIGKILL and by SIGTERM (strace stops the run as the write
# begins); each file left is then mended by the next run that appends to it
# and must replay with no deal refused. Two runs at a time.
#
#   kill_sweep.sh CLIMB WORK_DIR
set -u
climb=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
if ! command -v strace > /dev/null; then
  echo "kill sweep: strace is needed" >&2
  exit 1
fi

# A person who passes whenever it may and otherwise tries every face in
# turn, so that the match ends whatever it is dealt, with refused lines.
{
  echo Ann
  for _ in $(seq 1 300); do
    for face in "" 3 4 5 6 7 8 9 10 J Q K A 2 joker JOKER; do echo "$face"; done
  done
} > "$work/person.in"
match=(--bidding --deals 2 --seed 7)

# The writes of the record in a whole run.
strace -f -o "$work/writes.log" -P "$work/whole.rec" -e trace=write \
  "$climb" "${match[@]}" --record "$work/whole.rec" < "$work/person.in" > /dev/null 2> "$work/whole.err"
writes=$(grep -c 'write(' "$work/writes.log")
if [ "$writes" -lt 20 ] || ! grep -q '^redeal$\|^bid ' "$work/whole.rec"; then
  echo "kill sweep: the match wrote $writes lines of record" >&2
  exit 1
fi

# One kill: prints "ok", or what went wrong.
kill_at() {
  local signal=$1 n=$2
  local dir="$work/$signal.$n"
  mkdir -p "$dir"
  local record="$dir/r.rec"
  { strace -f -o /dev/null -P "$record" -e trace=write -e "inject=write:signal=$signal:when=$n" \
    "$climb" "${match[@]}" --record "$record" < "$work/person.in" > /dev/null 2> "$dir/killed.err"; } 2> /dev/null
  cp "$record" "$dir/killed.rec" 2> /dev/null || : > "$dir/killed.rec"
  # The deals ended before the kill must all be there after the mend.
  local ended
  ended=$(grep -c '^end \(landlord\|farmers\)$' "$dir/killed.rec")
  "$climb" --record "$record" < /dev/null > /dev/null 2> "$dir/mend.err"
  "$climb" --replay "$record" > /dev/null 2> "$dir/replay.err" < /dev/null
  local status=$?
  local after
  after=$(grep -c '^end \(landlord\|farmers\)$' "$record")
  if [ $status -ne 0 ] || grep -q '\.rec:[0-9]' "$dir/replay.err" || [ "$after" -lt "$ended" ]; then
    echo "$signal at write $n: replay status $status, $ended deals ended before, $after after: $(head -c 300 "$dir/replay.err")"
  else
    echo ok
    rm -rf "$dir"
  fi
}
export -f kill_at
export climb work
match_words="${match[*]}"
export match_words

results=$(for signal in KILL TERM; do
  for n in $(seq 1 "$writes"); do echo "$signal $n"; done
done | xargs -P 2 -n 2 bash -c 'match=($match_words); kill_at "$0" "$1"')
kills=$(wc -l <<< "$results")
replayed=$(grep -c '^ok$' <<< "$results")
echo "kill sweep: $writes writes of the record, $kills kills (SIGKILL and SIGTERM), $replayed files replay"
grep -v '^ok$' <<< "$results" | head -20
[ "$replayed" -eq "$kills" ]
