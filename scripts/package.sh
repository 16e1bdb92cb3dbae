#!/usr/bin/env bash
# Builds the game's Debian package: a release build of the game alone (the `package` preset, no
# tests or benchmarks, so it stays cheap on a small machine), then CPack.
#
#   bash scripts/package.sh           build build/package/packages/open-lane-roamer_<version>_<arch>.deb
#   bash scripts/package.sh --check   ... then check it without installing it (what CI does): every
#                                     library the program links is a declared dependency, and the
#                                     program unpacked into a scratch folder runs the headless demo
#                                     from another folder with the package's own assets
#
# Install it with `sudo apt-get install ./build/package/packages/open-lane-roamer_*.deb`.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
cd "$ROAMER_ROOT"

check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
*)
    echo "usage: bash scripts/package.sh [--check]" >&2
    exit 2
    ;;
esac

roamer_ensure_packages
roamer_build_preset package
rm -rf build/package/packages
(cd build/package && cpack -G DEB >cpack.log) || {
    cat build/package/cpack.log >&2
    exit 1
}
deb=$(echo build/package/packages/*.deb)
[[ -f "$deb" ]] || {
    echo "package: cpack made no .deb" >&2
    exit 1
}
echo "package: $deb, $(stat -c %s "$deb") bytes"
echo "package: depends on $(dpkg-deb -f "$deb" Depends)"
$check || exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
program="$scratch/root/usr/bin/open-lane-roamer"

# Each library the program links must come from a package the package depends on (by its name or
# one it provides), or a clean system would start the program without that library.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/^ *//; s/[ (].*//' | sed '/^$/d')
for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
    library=$(ldconfig -p | awk -v name="$soname" '$1 == name {print $NF; exit}')
    # With /lib a link to /usr/lib, dpkg knows each file under only one of the two names.
    owner=$(dpkg -S "$library" "${library#/usr}" "/usr${library#/usr}" 2>/dev/null | head -n1 | cut -d: -f1) || true
    names=$(dpkg-query -W -f='${Package}, ${Provides}' "$owner" 2>/dev/null | tr ',' '\n' | sed 's/^ *//; s/[ (].*//')
    if [[ -z "$owner" ]] || ! grep -qxFf <(sed '/^$/d' <<<"$names") <<<"$depends"; then
        echo "package: $soname (package ${owner:-unknown}) is linked but not a declared dependency" >&2
        exit 1
    fi
done

for file in usr/share/applications/open-lane-roamer.desktop usr/share/icons/hicolor/48x48/apps/open-lane-roamer.png \
    usr/share/icons/hicolor/256x256/apps/open-lane-roamer.png usr/share/open-lane-roamer/assets/scenes/0.json; do
    [[ -f "$scratch/root/$file" ]] || {
        echo "package: $file is missing" >&2
        exit 1
    }
done

# From an unrelated folder, with no assets named: the program must find the unpacked ones.
mkdir "$scratch/elsewhere"
(
    cd "$scratch/elsewhere"
    env -u ROAMER_ASSETS -u DISPLAY -u WAYLAND_DISPLAY \
        "$program" demo --date 2026-03-14 --data-dir "$scratch/data" >"$scratch/demo.jsonl" 2>"$scratch/demo.txt"
) || {
    echo "package: the unpacked program's demo failed:" >&2
    tail -n 20 "$scratch/demo.txt" >&2
    exit 1
}
if ! tail -n 1 "$scratch/demo.jsonl" | grep -q '"profile":{'; then
    echo "package: the unpacked program's demo did not end with the saved profile" >&2
    exit 1
fi
echo "package: checked: dependencies declared, the unpacked program runs the demo"
