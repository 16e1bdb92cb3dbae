#!/usr/bin/env bash
# Formats every C++ file of the repository with its .clang-format (clang-format 14).
#
#   bash scripts/format.sh           rewrite the files in place
#   bash scripts/format.sh --check   change nothing; fail, naming each file and line, if one is
#                                    not formatted (what CI runs)
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

mode=(-i)
case "${1:-}" in
"") ;;
--check) mode=(--dry-run -Werror) ;;
*)
    echo "usage: bash scripts/format.sh [--check]" >&2
    exit 2
    ;;
esac

roamer_ensure_packages
# The folders that hold our C++ (not build/, which holds generated files).
find src tests bench tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 clang-format "${mode[@]}"
