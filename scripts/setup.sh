#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are present, and builds CMake presets.
#
#   bash scripts/setup.sh                 check (and as root, install) the packages
#   bash scripts/setup.sh debug release   ... then configure and build those presets
#   source scripts/setup.sh               only define the functions (the entry scripts do this)
#
# ROAMER_EXTRA_PACKAGES="pkg1 pkg2" adds packages to the list for one run, e.g. clang-tidy for
# the tidy preset, which CI does not need.

ROAMER_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ROAMER_PACKAGES=(
    build-essential cmake pkg-config ninja-build
    libbullet-dev libsdl2-dev libimgui-dev libepoxy-dev libstb-dev libtinygltf-dev libglm-dev
    nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    xvfb xauth libgl1 libegl1 libgl1-mesa-dri libglx-mesa0 libegl-mesa0 libgbm1
    clang libclang-rt-14-dev clang-format python3
    file # CPack's Debian generator finds the programs to read dependencies from with it
)

# Prints the packages from the list (plus ROAMER_EXTRA_PACKAGES) that are not installed, one a line.
roamer_missing_packages() {
    local extra=()
    read -r -a extra <<<"${ROAMER_EXTRA_PACKAGES:-}"
    local pkg status
    for pkg in "${ROAMER_PACKAGES[@]}" "${extra[@]}"; do
        # A multi-arch package prints one status per installed architecture; any installed one will do.
        # Unknown packages make dpkg-query fail, which counts as missing.
        status="$(dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null || true)"
        if ! grep -q ' installed$' <<<"$status"; then
            echo "$pkg"
        fi
    done
}

# Installs whatever is missing when running as root; otherwise says how and fails.
roamer_ensure_packages() {
    local missing=()
    mapfile -t missing < <(roamer_missing_packages)
    if ((${#missing[@]} == 0)); then
        return 0
    fi

    if ((EUID != 0)); then
        echo "setup: missing Debian packages: ${missing[*]}" >&2
        echo "setup: install them with:" >&2
        echo "sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        return 1
    fi

    echo "setup: installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1

    # apt-get can succeed and still leave a package unconfigured; catch that here, not in the build.
    mapfile -t missing < <(roamer_missing_packages)
    if ((${#missing[@]} != 0)); then
        echo "setup: still not installed after apt-get: ${missing[*]}" >&2
        return 1
    fi
}

# Configures and builds one preset with every core; further arguments go to `cmake --build`
# (e.g. --target roamer).
roamer_build_preset() {
    local preset="$1"
    shift
    (
        cd "$ROAMER_ROOT" &&
            cmake --preset "$preset" &&
            cmake --build --preset "$preset" -j "$(nproc)" "$@"
    )
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
    set -euo pipefail
    roamer_ensure_packages
    for preset in "$@"; do
        roamer_build_preset "$preset"
    done
fi
