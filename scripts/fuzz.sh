#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the readers of outside data.
#
#   bash scripts/fuzz.sh [SECONDS] [TARGET] [libFuzzer flags...]
#
# TARGET is save (the save files), prefs (the preferences file), scene (scene and prefab files,
# with references and overrides), script (the scenario-script parser), model (mesh files and
# pictures) or all, the default: each
# in turn, SECONDS each (default 180). Flags go to every fuzzer; -fork=N runs N workers at once.
#
# New inputs go to build/fuzz/corpus/TARGET; the checked-in seeds in fuzz/corpus/TARGET are read,
# never written. Crashing inputs land in build/fuzz/artifacts/TARGET/, each run's log in
# build/fuzz/TARGET.log. Exits non-zero when any fuzzer found a fault.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

seconds="${1:-180}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz: SECONDS must be a positive whole number, got '$seconds'" >&2
    exit 2
fi
shift $(($# > 0 ? 1 : 0))

declare -A binaries=([save]=save_reader_fuzz [prefs]=prefs_reader_fuzz [scene]=scene_loader_fuzz
    [script]=script_parser_fuzz [model]=gltf_model_fuzz)
order=(save prefs scene script model)
which=all
if [[ $# -gt 0 && "$1" != -* ]]; then
    which="$1"
    shift
fi
if [[ "$which" == all ]]; then
    chosen=("${order[@]}")
elif [[ -n "${binaries[$which]:-}" ]]; then
    chosen=("$which")
else
    echo "fuzz: TARGET must be one of ${order[*]} or all, got '$which'" >&2
    exit 2
fi

targets=()
for name in "${chosen[@]}"; do
    targets+=("${binaries[$name]}")
done
roamer_ensure_packages
roamer_build_preset fuzz --target "${targets[@]}"

status=0
for name in "${chosen[@]}"; do
    fuzzer="build/fuzz/fuzz/${binaries[$name]}"
    corpus="build/fuzz/corpus/$name"
    artifacts="build/fuzz/artifacts/$name"
    log="build/fuzz/$name.log"
    mkdir -p "$corpus" "$artifacts"
    dirs=("$corpus")
    if [[ -d "fuzz/corpus/$name" ]]; then
        dirs+=("fuzz/corpus/$name")
    fi
    echo "fuzz: $name for ${seconds}s ($fuzzer)"
    if ! "$fuzzer" -max_total_time="$seconds" -timeout=20 -artifact_prefix="$artifacts/" \
        -print_final_stats=1 "$@" "${dirs[@]}" >"$log" 2>&1; then
        status=1
        echo "fuzz: $name FOUND A FAULT; see $log and $artifacts/" >&2
        grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error)" "$log" | head -5 >&2 || true
    fi
    # The last progress line (inputs run, coverage, corpus) and the final counts.
    grep -E "^#[0-9]+" "$log" | tail -1 || true
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "$log" || true
done
exit "$status"
