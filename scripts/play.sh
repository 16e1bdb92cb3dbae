#!/usr/bin/env bash
# Builds the release game and starts it. Extra arguments go to the game.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

roamer_ensure_packages
# Only the game: the tests and benchmarks in this preset are not needed to play.
roamer_build_preset release --target roamer

# The game opens its window where a display exists and says so and runs the headless demo where
# none does.
exec build/release/roamer "$@"
