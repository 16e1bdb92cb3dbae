#!/bin/sh
# Installs the build into a scratch prefix and runs the installed program
# headless from an unrelated working folder, with no assets named: it must
# find the installed assets through its own location. Then, with the
# installed assets moved away, it must fail with one error naming where it
# looked (so the first run cannot have found the source tree's by chance).
#
#   install_test.sh CMAKE BUILD_DIR WORK_DIR
set -u
cmake=$1
build=$2
work=$3
prefix=$work/prefix
program=$prefix/bin/open-lane-roamer

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/data"
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"

[ -x "$program" ] || fail "no program at $program"
[ -f "$prefix/share/open-lane-roamer/assets/scenes/0.json" ] || fail "no scenes installed"
[ -f "$prefix/share/open-lane-roamer/assets/demo.script" ] || fail "no demo script installed"
# Every asset file, mesh files and textures among them (the build folder's assets are the source's).
missing=$(cd "$build/assets" && find . -type f | while read -r f; do
    [ -f "$prefix/share/open-lane-roamer/assets/$f" ] || echo "$f"
done | head -3)
[ -z "$missing" ] || fail "assets not installed: $missing"
entry=$prefix/share/applications/open-lane-roamer.desktop
grep -qx 'Exec=open-lane-roamer' "$entry" || fail "the menu entry does not start open-lane-roamer"
grep -qx 'Icon=open-lane-roamer' "$entry" || fail "the menu entry names no icon"
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/open-lane-roamer.png
    # A PNG starts with \211PNG; its header gives width and height.
    [ "$(od -An -c -j1 -N3 "$icon" 2>/dev/null | tr -d ' ')" = PNG ] || fail "no PNG icon at $icon"
    width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
    [ "$width" = "$size" ] || fail "$icon is $width pixels wide"
done

cd "$work/elsewhere" || exit 1
unset ROAMER_ASSETS DISPLAY WAYLAND_DISPLAY
# The main menu, then the first map's garage: two scenes and their prefabs from the assets.
"$program" script - --data-dir "$work/data" --date 2026-03-14 >"$work/stdout.jsonl" 2>"$work/stderr.txt" <<'SCRIPT'
say menu {@MainMenuCanvas.name}
click @MainMenuCanvas/Maps/Europe/BuyButton
click @MainMenuCanvas/Maps/Europe/DriveButton
seconds 1
expect GameManager.currentLevelIndex == 1
SCRIPT
code=$?
cat "$work/stdout.jsonl"
[ "$code" -eq 0 ] || fail "the installed program exited with $code: $(cat "$work/stderr.txt")"
grep -Fq '{"line":0,"scene":0,' "$work/stdout.jsonl" || fail "no main menu loaded"
grep -Fq '{"line":1,"say":"menu MainMenuCanvas"}' "$work/stdout.jsonl" || fail "the menu has no canvas"
grep -Fq '"scene":1,' "$work/stdout.jsonl" || fail "no garage loaded"
grep -Fq '"ok":false' "$work/stdout.jsonl" && fail "an expectation failed"

mv "$prefix/share/open-lane-roamer" "$prefix/share/moved-away"
"$program" demo >"$work/missing.jsonl" 2>"$work/missing.txt"
code=$?
[ "$code" -eq 2 ] || fail "without assets the program exited with $code, expected 2"
grep -Fq "$prefix/share/open-lane-roamer/assets" "$work/missing.txt" ||
    fail "the error does not say where it looked: $(cat "$work/missing.txt")"
echo "install test passed"
