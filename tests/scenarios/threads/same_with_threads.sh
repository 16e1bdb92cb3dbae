#!/bin/sh
# Runs scenario scripts with --threads 1 and with --threads N and fails
# unless each script's two outputs (standard output and exit code) are the
# same byte for byte. The runs share one data directory path, emptied before
# each, so that paths in the output agree.
#
#   same_with_threads.sh ROAMER ASSETS WORK_DIR N SCRIPT...   (SCRIPT "demo": the demo)
set -u
roamer=$1
assets=$2
work=$3
n=$4
shift 4

status=0
for script in "$@"; do
    name=$(basename "$script" .script)
    for threads in 1 "$n"; do
        rm -rf "$work/data"
        mkdir -p "$work/data"
        out="$work/$name.threads-$threads.jsonl"
        if [ "$script" = demo ]; then
            "$roamer" --assets "$assets" --threads "$threads" demo --data-dir "$work/data" --date 2026-03-14 \
                >"$out" 2>"$work/$name.threads-$threads.stderr"
        else
            args=$(sed -n 's/^# args: //p' "$script")
            # shellcheck disable=SC2086 # the extra arguments are meant to split into words
            "$roamer" --assets "$assets" --threads "$threads" script "$script" --data-dir "$work/data" $args \
                >"$out" 2>"$work/$name.threads-$threads.stderr"
        fi
        echo "exit code $?" >>"$out"
    done
    if cmp -s "$work/$name.threads-1.jsonl" "$work/$name.threads-$n.jsonl"; then
        echo "same: $name ($(wc -l <"$work/$name.threads-1.jsonl") lines)"
    else
        echo "FAILED: $name gives other output with --threads $n than with --threads 1:" >&2
        diff "$work/$name.threads-1.jsonl" "$work/$name.threads-$n.jsonl" | head -20 >&2
        status=1
    fi
done
exit $status
