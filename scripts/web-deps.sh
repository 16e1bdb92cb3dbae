#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, Bullet, Dear ImGui's sources) from Debian's source
# packages with Emscripten, once, into build/web-deps/. Emscripten's own ports would download at
# build time, and only the package archives are reachable, so they are not used.
#
#   bash scripts/web-deps.sh          fetch, unpack and build whatever is not in the cache yet
#
# The source entry is derived at run time from the machine's own apt `deb` entries (same archive,
# same suites), into a private apt state under build/web-deps/apt, so the system's package lists
# are left as they are.
set -euo pipefail

ROAMER_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${ROAMER_WEB_DEPS:-$ROAMER_ROOT/build/web-deps}"
PREFIX="$DEPS/prefix"
JOBS="${ROAMER_JOBS:-$(nproc)}"
((JOBS > 4)) && JOBS=4

# Pinned: the same versions the desktop build gets from Debian 12.
SDL2_SRC="libsdl2=2.26.5+dfsg-1"
BULLET_SRC="bullet=3.24+dfsg-2"
IMGUI_SRC="imgui=1.86+ds-1"

# emcc 3.1.6 finds Debian's JavaScript modules (acorn, ...) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Writes deb-src twins of the machine's deb entries (one-line and deb822 forms) to $1.
derive_sources() {
    local out="$1"
    /usr/bin/python3 - "$out" "${ROAMER_APT_ETC:-/etc/apt}" <<'EOF'
import glob, re, sys
etc = sys.argv[2]
out = []
for path in [etc + "/sources.list"] + sorted(glob.glob(etc + "/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.strip()
        if line.startswith("deb "):
            out.append("deb-src " + line[4:])
for path in sorted(glob.glob(etc + "/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = [l for l in stanza.splitlines() if l and not l.startswith("#")]
        types = [l for l in fields if l.lower().startswith("types:")]
        enabled = [l for l in fields if l.lower().startswith("enabled:")]
        if not types or "deb" not in types[0].split(":", 1)[1].split():
            continue
        if enabled and enabled[0].split(":", 1)[1].strip().lower() == "no":
            continue
        rest = [l for l in fields if not l.lower().startswith("types:")]
        out.append("\n".join(["Types: deb-src"] + rest))
# One-line entries and deb822 stanzas cannot share a file: the one-line ones become stanzas too.
stanzas = []
for entry in out:
    if entry.startswith("deb-src "):
        parts = entry.split()[1:]
        opts = ""
        if parts[0].startswith("["):
            while not parts[0].endswith("]"):
                opts += parts.pop(0) + " "
            opts += parts.pop(0)
        signed = re.search(r"signed-by=(\S+?)[\] ]", opts + " ")
        s = ["Types: deb-src", "URIs: " + parts[0], "Suites: " + parts[1], "Components: " + " ".join(parts[2:])]
        if signed:
            s.append("Signed-By: " + signed.group(1))
        stanzas.append("\n".join(s))
    else:
        stanzas.append(entry)
if not stanzas:
    sys.exit("web-deps: no deb entry in the machine's apt sources to derive a source entry from")
open(sys.argv[1], "w").write("\n\n".join(stanzas) + "\n")
EOF
}

# apt-get with the private source list and state, so the system's lists stay untouched.
private_apt() {
    apt-get -q \
        -o Dir::Etc::SourceList=/dev/null \
        -o Dir::Etc::SourceParts="$DEPS/apt/sources.list.d" \
        -o Dir::State::Lists="$DEPS/apt/lists" \
        -o Dir::Cache="$DEPS/apt/cache" \
        -o Debug::NoLocking=1 \
        "$@"
}

fetch_sources() {
    local stamp="$DEPS/src/.fetched"
    if [[ -f "$stamp" ]] && [[ "$(cat "$stamp")" == "$SDL2_SRC $BULLET_SRC $IMGUI_SRC" ]]; then
        return 0
    fi
    mkdir -p "$DEPS/apt/sources.list.d" "$DEPS/apt/lists/partial" "$DEPS/apt/cache/archives/partial" "$DEPS/src"
    derive_sources "$DEPS/apt/sources.list.d/roamer-src.sources"
    private_apt update
    (
        cd "$DEPS/src"
        rm -rf ./*/
        private_apt source --download-only "$SDL2_SRC" "$BULLET_SRC" "$IMGUI_SRC"
        local dsc
        for dsc in *.dsc; do
            # Debian's patches applied, as in the desktop packages; no signature to check offline.
            dpkg-source --no-check -x "$dsc"
        done
    )
    echo "$SDL2_SRC $BULLET_SRC $IMGUI_SRC" >"$stamp"
}

source_dir() { find "$DEPS/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -n1; }

build_sdl2() {
    [[ -f "$PREFIX/lib/libSDL2.a" ]] && return 0
    local src
    src="$(source_dir libsdl2)"
    emcmake cmake -S "$src" -B "$DEPS/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    cmake --build "$DEPS/build/sdl2" -j "$JOBS"
    cmake --install "$DEPS/build/sdl2"
}

build_bullet() {
    [[ -f "$PREFIX/lib/libBulletDynamics-float64.a" ]] && return 0
    local src
    src="$(source_dir bullet)"
    # Double precision, as Debian's desktop library (whose patches name it -float64): the physics
    # must match the desktop's.
    emcmake cmake -S "$src" -B "$DEPS/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=ON \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF \
        -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF
    # Only the three the game links; the rest of Bullet would double the time.
    cmake --build "$DEPS/build/bullet" -j "$JOBS" --target LinearMath-float64 BulletCollision-float64 \
        BulletDynamics-float64
    mkdir -p "$PREFIX/lib" "$PREFIX/include/bullet"
    cp "$DEPS"/build/bullet/src/{LinearMath,BulletCollision,BulletDynamics}/lib*-float64.a "$PREFIX/lib/"
    (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$PREFIX/include/bullet/" \;)
}

install_imgui() {
    [[ -f "$PREFIX/imgui/imgui.cpp" ]] && return 0
    local src
    src="$(source_dir imgui)"
    mkdir -p "$PREFIX/imgui/backends"
    cp "$src"/imgui*.cpp "$src"/imgui*.h "$src"/imconfig.h "$src"/imstb_*.h "$PREFIX/imgui/"
    cp "$src"/backends/imgui_impl_sdl.* "$src"/backends/imgui_impl_opengl3* "$PREFIX/imgui/backends/"
}

# Header-only libraries as the desktop has them, without the rest of /usr/include (whose C library
# headers must not mix with Emscripten's).
link_headers() {
    mkdir -p "$PREFIX/include"
    local dir
    for dir in nlohmann glm CLI spdlog fmt stb; do
        ln -sfn "/usr/include/$dir" "$PREFIX/include/$dir"
    done
    ln -sfn /usr/include/tiny_gltf.h "$PREFIX/include/tiny_gltf.h"
}

mkdir -p "$DEPS"
fetch_sources
build_sdl2
build_bullet
install_imgui
link_headers
echo "web-deps: ready in $PREFIX"
