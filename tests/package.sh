#!/bin/sh
# The Debian package as a user's system gets it: built by CPack from the build
# directory, its file list and control fields checked, lintian with no error,
# the distributions' validators on its desktop entry, AppStream file and
# manual pages, then unpacked into a throwaway root and run from there:
# quillet-colormap, and quillet under the test command's X server, which must
# find its data files in the installed layout.
# Usage: package.sh <build directory>
set -u
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pid=""
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/x11_program.sh"

cd "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1 || { cat cpack.log; fail "cpack failed"; }
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
deb="out/quillet_${version}-1_amd64.deb"
[ -f "$deb" ] || fail "no $deb: $(ls out)"
echo "built $(basename "$deb")"

# What it holds.
dpkg-deb -c "$deb" | awk '{print $6}' >files.txt
app=org.brannock.Quillet
for f in usr/bin/quillet usr/bin/quillet-preview usr/bin/quillet-colormap \
         usr/share/quillet/default.png usr/share/quillet/brannock.ico usr/share/quillet/gradientpreview.frag usr/share/quillet/manual.md \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/$app.png usr/share/icons/hicolor/128x128/apps/$app.png \
         usr/share/icons/hicolor/256x256/apps/$app.png \
         usr/share/man/man1/quillet.1.gz usr/share/man/man1/quillet-preview.1.gz \
         usr/share/man/man1/quillet-colormap.1.gz \
         usr/share/doc/quillet/copyright usr/share/doc/quillet/changelog.Debian.gz; do
    grep -qx "\./$f" files.txt || fail "the package lacks /$f"
done
echo "holds the programs, data files, desktop entry, icons, AppStream file, manual pages and Debian documents"

# Its control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillet ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section: $(field Section)"
field Maintainer | grep -q '^[^<]* <[^@ ]*@[^> ]*>$' || fail "Maintainer: $(field Maintainer)"
for library in libqt6widgets6 libqt6openglwidgets6 libcurl4 libgumbo1 libopenexr libc6 qt6-image-formats-plugins; do
    field Depends | grep -q "$library" || fail "Depends lacks $library: $(field Depends)"
done
[ "$(field Description | wc -l)" -gt 2 ] || fail "no extended description"
echo "control: $(field Package) $(field Version) $(field Architecture), section $(field Section)"

# lintian: no error; everything it says is shown.
lintian --fail-on error --display-info "$deb" >lintian.txt 2>&1
status=$?
grep -v 'running with root privileges' lintian.txt
[ $status -eq 0 ] || fail "lintian found errors"
echo "lintian: no errors"

dpkg -x "$deb" root
for program in quillet quillet-preview quillet-colormap; do
    file "root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
desktop-file-validate "root/usr/share/applications/$app.desktop" >validate.txt 2>&1 || { cat validate.txt; fail "desktop-file-validate"; }
[ ! -s validate.txt ] || { cat validate.txt; fail "desktop-file-validate has remarks"; }
appstreamcli validate --no-net "root/usr/share/metainfo/$app.metainfo.xml" || fail "appstreamcli validate"
for page in root/usr/share/man/man1/*.1.gz; do
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >/dev/null 2>man.txt || fail "man cannot show $page"
    [ ! -s man.txt ] || { cat man.txt; fail "man warns about $page"; }
done
echo "desktop-file-validate, appstreamcli validate --no-net and man --warnings: clean"

# The gradient files' type, as the system's database takes it; the desktop
# entry opens them.
update-mime-database root/usr/share/mime 2>mime.txt || { cat mime.txt; fail "update-mime-database"; }
[ -f root/usr/share/mime/application/x-quillet-gradient.xml ] || fail "no application/x-quillet-gradient in the database"
grep -q '^MimeType=application/x-quillet-gradient;' "root/usr/share/applications/$app.desktop" \
    || fail "the desktop entry does not open gradient files"
echo "application/x-quillet-gradient registered, and the desktop entry opens it"
# Docks and launchers offer the pick from the screen, and what they run
# answers.
grep -q '^Exec=quillet --pick --copy$' "root/usr/share/applications/$app.desktop" \
    || fail "the desktop entry has no action that picks from the screen"
root/usr/bin/quillet --help | grep -q -- '--pick' || fail "the installed quillet --help names no --pick"
echo "the desktop entry's action runs quillet --pick --copy, which the installed quillet knows"

# The installed programs, from the throwaway root.
root/usr/bin/quillet-colormap red blue --weight rgb --mix rgb --name installed >map.glsl || fail "quillet-colormap failed"
head -n 1 map.glsl | grep -qx 'vec3 cmap_RGBRGB_installed(float t) {' || fail "quillet-colormap wrote: $(head -n 1 map.glsl)"
echo "installed quillet-colormap writes $(head -n 1 map.glsl)"

# quillet stops at once without its shader template; a window that stays
# shows it found that, and its start image shows in the picker: its patch of
# pure red among others.
program="$work/root/usr/bin/quillet"
start_program
find_colour ff0000 >/dev/null || fail "the installed quillet shows no start image (no red patch)"
quit_program
echo "installed quillet found its data files"
echo "1 passed, 0 failed"
