#!/bin/sh
# Runs one scenario script the way ctest does: a fresh data directory, the
# script's own extra arguments, then checks of its exit code and output.
#
#   run_scenario.sh ROAMER SCRIPT WORK_DIR
#
# Comment lines in the script steer the checks:
#   # args: --date 2026-03-14     extra arguments for `roamer script`
#   # exit: 2                     the exit code expected (default 0)
#   # stdout: TEXT                some output line must contain TEXT
# The output stays in WORK_DIR for a look after a failure.
set -u
roamer=$1
script=$2
work=$3

rm -rf "$work"
mkdir -p "$work/data"
args=$(sed -n 's/^# args: //p' "$script")
want_exit=$(sed -n 's/^# exit: //p' "$script")
want_exit=${want_exit:-0}

# shellcheck disable=SC2086 # the extra arguments are meant to split into words
"$roamer" script "$script" --data-dir "$work/data" $args >"$work/stdout.jsonl" 2>"$work/stderr.txt"
code=$?
cat "$work/stdout.jsonl"
cat "$work/stderr.txt" >&2

status=0
if [ "$code" -ne "$want_exit" ]; then
    echo "FAILED: exit code $code, expected $want_exit" >&2
    status=1
fi
missing=$(sed -n 's/^# stdout: //p' "$script" | while IFS= read -r wanted; do
    grep -Fq -- "$wanted" "$work/stdout.jsonl" || printf '%s\n' "$wanted"
done)
if [ -n "$missing" ]; then
    printf 'FAILED: no output line contains:\n%s\n' "$missing" >&2
    status=1
fi
exit $status
