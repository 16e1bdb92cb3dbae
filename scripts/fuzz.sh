#!/usr/bin/env bash
# Builds the fuzz preset and fuzzes the save reader.
#
#   bash scripts/fuzz.sh [SECONDS] [libFuzzer flags...]      SECONDS defaults to 180
#
# New inputs go to build/fuzz/corpus; the checked-in seeds in fuzz/corpus are read, never written.
# Crashing inputs land in build/fuzz/artifacts/.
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

roamer_ensure_packages
roamer_build_preset fuzz

fuzzer=build/fuzz/fuzz/save_reader_fuzz
if [[ ! -x "$fuzzer" ]]; then
    echo "fuzz: $fuzzer was not built; fuzz/CMakeLists.txt must define the save_reader_fuzz target" >&2
    exit 1
fi

corpus=build/fuzz/corpus
artifacts=build/fuzz/artifacts
mkdir -p "$corpus" "$artifacts"
dirs=("$corpus")
if [[ -d fuzz/corpus ]]; then
    dirs+=(fuzz/corpus)
fi

exec "$fuzzer" -max_total_time="$seconds" -artifact_prefix="$artifacts/" -print_final_stats=1 "$@" "${dirs[@]}"
