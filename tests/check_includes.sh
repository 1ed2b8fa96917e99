#!/bin/sh
# scripts/check-includes passes on the tree and fails, naming the file and
# line, on each kind of fault planted in a copy of it: an include up the
# layers, one across to cli/, a bare module name and a circle.
set -eu
source_dir=$1
script="$source_dir/scripts/check-includes"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$script" "$source_dir/quillet" >"$work/out" || { cat "$work/out"; echo "FAIL: the tree itself"; exit 1; }

plant() {  # plant <name> <file under quillet/> <line> <expected text>
    rm -rf "$work/quillet"
    cp -r "$source_dir/quillet" "$work/quillet"
    printf '%s\n' "$3" >>"$work/quillet/$2"
    line=$(wc -l <"$work/quillet/$2")
    if python3 "$script" "$work/quillet" >"$work/out"; then
        cat "$work/out"; echo "FAIL: $1 passed"; exit 1
    fi
    if ! grep -qF "$2:$line" "$work/out" || ! grep -qF "$4" "$work/out"; then
        cat "$work/out"; echo "FAIL: $1 not named at $2:$line with \"$4\""; exit 1
    fi
    echo "refused: $1"
}

plant "core including the window" core/colorgradient.cpp '#include "gui/window/mainwindow.h"' \
      "core/ includes gui/window/mainwindow.h, but core/ may use only core"
plant "intake including app" intake/picture.h '#include "app/gradientdocument.h"' \
      "intake/ includes app/gradientdocument.h"
plant "app including cli" app/codemodel.cpp '#include "cli/colormapexport.h"' \
      "app/ includes cli/colormapexport.h"
plant "cli including intake" cli/colormapexport.cpp '#include "intake/picture.h"' \
      "cli/ includes intake/picture.h, but cli/ may use only cli, core"
plant "a bare module name" app/pickview.cpp '#include "color.h"' \
      'includes "color.h" by its bare name; write "core/color.h"'
plant "a circle within core" core/color.h '#include "core/colorgradient.h"' \
      "include circle: core/color -> core/colorgradient"
echo "check-includes: the tree passes, 6 planted faults refused"
