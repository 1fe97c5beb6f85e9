#!/bin/bash
# Installs the build into a scratch root as a user or a package would, checks the desktop entry
# and the catalogue entry with the distribution's tools and the manual pages with groff, runs the
# installed qsplot-render on the installed examples and on a filter the installed qsplot-efc
# converts, from another folder, then builds the Debian package and checks what it holds, what
# it depends on, and that its programs run once unpacked.
#
# usage: install_test.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr > /dev/null
root="$work/root"
for file in usr/bin/qsplot usr/bin/qsplot-render usr/bin/qsplot-efc usr/share/applications/qsplot.desktop \
    usr/share/icons/hicolor/scalable/apps/qsplot.svg usr/share/metainfo/io.github.qsplot.qsplot.metainfo.xml \
    usr/share/mime/packages/qsplot-efc.xml usr/share/man/man1/qsplot.1 usr/share/man/man1/qsplot-render.1 \
    usr/share/man/man1/qsplot-efc.1 \
    usr/share/man/man5/efc.5 usr/share/qsplot/examples/hb64_2fs.efc usr/share/qsplot/examples/hb10_16fs.efc; do
    [ -f "$root/$file" ] || fail "not installed: /$file"
done
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$root/usr/share/applications/qsplot.desktop" || fail "the desktop entry is not valid"
fi
if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/io.github.qsplot.qsplot.metainfo.xml" > "$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "the metainfo is not valid"; }
fi

if command -v groff > /dev/null; then
    for page in man1/qsplot.1 man1/qsplot-render.1 man1/qsplot-efc.1 man5/efc.5; do
        groff -k -man -ww -z "$root/usr/share/man/$page" 2> "$work/groff.log" && [ ! -s "$work/groff.log" ] ||
            { cat "$work/groff.log" >&2; fail "the manual page $page has faults"; }
    done
fi

# From a folder of the user's, with the installed examples, nothing of the build tree.
mkdir "$work/elsewhere"
examples="$root/usr/share/qsplot/examples"
(cd "$work/elsewhere" && "$root/usr/bin/qsplot-render" -c red -o x16.png \
    "$examples/hb64_2fs.efc" "$examples/hb20_4fs.efc" "$examples/hb12_8fs.efc" "$examples/hb10_16fs.efc") ||
    fail "the installed qsplot-render failed"
[ -s "$work/elsewhere/x16.png" ] || fail "the installed qsplot-render wrote no picture"
# A filter of one's own: a CSV row of taps converted by the installed qsplot-efc, then drawn by
# the installed qsplot-render as the half list written by hand draws.
printf 'h\n-0.0625, 0.25, 0.625, 0.25, -0.0625\n' > "$work/elsewhere/lowpass.csv"
printf 'hand\norder: 4\nphase: zero\n\ncoefficients: 3\n\n\n0.625\n0.25\n-0.0625\n' > "$work/elsewhere/hand.efc"
(cd "$work/elsewhere" && "$root/usr/bin/qsplot-efc" lowpass.csv &&
    "$root/usr/bin/qsplot-render" -m 2 --data converted.txt lowpass.efc &&
    "$root/usr/bin/qsplot-render" -m 2 --data hand.txt hand.efc) || fail "the installed qsplot-efc failed"
cmp -s "$work/elsewhere/converted.txt" "$work/elsewhere/hand.txt" ||
    fail "the filter the installed qsplot-efc wrote does not draw as its half list"

# The package.
command -v dpkg-deb > /dev/null || { echo "install test: dpkg-deb missing, the package is not checked"; exit 0; }
cpack --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sort > "$work/contents"
for file in ./usr/bin/qsplot ./usr/bin/qsplot-render ./usr/bin/qsplot-efc ./usr/share/applications/qsplot.desktop \
    ./usr/share/icons/hicolor/scalable/apps/qsplot.svg ./usr/share/metainfo/io.github.qsplot.qsplot.metainfo.xml \
    ./usr/share/mime/packages/qsplot-efc.xml ./usr/share/man/man1/qsplot.1 ./usr/share/man/man1/qsplot-render.1 \
    ./usr/share/man/man1/qsplot-efc.1 ./usr/share/man/man5/efc.5 \
    ./usr/share/qsplot/examples/hb64_2fs.efc ./usr/share/qsplot/examples/hb20_4fs.efc \
    ./usr/share/qsplot/examples/hb12_8fs.efc ./usr/share/qsplot/examples/hb10_16fs.efc; do
    grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 fonts-ipafont-gothic libqt6svg6; do
    echo "$depends" | grep -q "\b$package\b" || fail "the package does not depend on $package: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
"$work/unpacked/usr/bin/qsplot-render" --help > /dev/null || fail "the packaged qsplot-render does not run"
"$work/unpacked/usr/bin/qsplot-efc" --help > /dev/null || fail "the packaged qsplot-efc does not run"
echo "install test passed: $(basename "$deb"), Depends: $depends"
