#!/usr/bin/env sh
# Runs the content generators into a copy of the assets and fails when what
# they write differs from what is committed: generated files are never edited
# by hand, and a generator change is committed with its output. In this order:
# the car bodies fit the traffic prefabs the city writes, and the garage
# reads the bodies' lamp and plate places.
#
#   generated_content.sh SOURCE_DIR ROAMER_CITYGEN WORK_DIR
set -eu
source_dir="$1"
citygen="$2"
work="$3"

rm -rf "$work"
mkdir -p "$work"
cp -R "$source_dir/assets" "$work/assets"

python3 "$source_dir/tools/textures/make_textures.py" "$work/assets"
"$citygen" --assets "$work/assets" --no-check >"$work/citygen.log"
python3 "$source_dir/tools/cars/make_cars.py" "$work/assets"
python3 "$source_dir/tools/garage/make_garage.py" "$work/assets"

if ! diff -r -q "$source_dir/assets" "$work/assets"; then
    echo "generated content differs from assets/: regenerate it (README, Content generators) and commit the output" >&2
    exit 1
fi
echo "generated content matches assets/"
