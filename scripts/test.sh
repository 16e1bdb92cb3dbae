#!/usr/bin/env bash
# Builds the debug preset (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
# Extra arguments go to ctest, e.g. `bash scripts/test.sh -R Garage`. Exit code is ctest's.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

# Set before the build too: gtest_discover_tests runs the test binaries while building.
# Options already in the environment come last, so they win.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

roamer_ensure_packages
roamer_build_preset debug

exec ctest --preset debug -j "$(nproc)" "$@"
