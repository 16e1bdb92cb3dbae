#!/usr/bin/env bash
# The game for web browsers: builds the web preset (WebAssembly + WebGL 2) and serves it.
#
#   bash scripts/web.sh [PORT]     build, then serve build/web on 127.0.0.1 (default port 8080)
#   bash scripts/web.sh build      build only
#   bash scripts/web.sh test       build, then run the browser tests (headless Chromium)
#
# The first build also builds SDL2 and Bullet from Debian's source packages (scripts/web-deps.sh,
# a few minutes, once); later builds reuse them from build/web-deps.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

what="${1:-serve}"
roamer_ensure_packages
bash scripts/web-deps.sh
# emcc 3.1.6 finds Debian's JavaScript modules only through NODE_PATH (the preset sets it too).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
cmake --preset web
cmake --build --preset web -j "$(($(nproc) < 4 ? $(nproc) : 4))"

case "$what" in
build)
    ;;
test)
    exec ctest --preset web -j 2
    ;;
*)
    port="$what"
    [[ "$port" == serve ]] && port=8080
    if ! [[ "$port" =~ ^[0-9]+$ ]]; then
        echo "web.sh: expected build, test or a port number, not $port" >&2
        exit 2
    fi
    echo "web.sh: the game is at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
    ;;
esac
