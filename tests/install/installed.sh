#!/usr/bin/env bash
# The installed suite without its build tree: installs the build into a temporary prefix, moves
# the build tree out of the way (put back on any exit), then runs the installed pointcal on the
# generated full frame, the installed chart window, and outside programs that find the installed
# libraries with find_package (with a version); an install under another prefix and one from a
# tree not built say what to do.
# Run by scripts/test.sh after the build's tests, which made the frame and the catalogue; a
# catalogue folder configured inside the build tree is linked back into place for the run.
# Usage: bash tests/install/installed.sh BUILD_DIR
set -u
build=$(cd "${1:?usage: installed.sh BUILD_DIR}" && pwd) || exit 1
src=$(cd "$(dirname "$0")/../.." && pwd)
away=$build.moved-away
work=$(mktemp -d "${TMPDIR:-/tmp}/installed.XXXXXX") || exit 1
prefix=$work/prefix
catdir=$(sed -n 's/^CATALOG_DIR:PATH=//p' "$build/CMakeCache.txt")
frame=fixtures/full/d5534.0045.fits
fails=0
fail() { echo "installed: FAIL: $*"; fails=$((fails + 1)); }
trap 'rm -rf "$work"' EXIT

[ -s "$build/$frame" ] && [ -n "$catdir" ] || { echo "installed: run the build's tests first"; exit 1; }
[ -e "$away" ] && { echo "installed: $away is in the way"; exit 1; }
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 \
  || { cat "$work/install.log"; echo "installed: cmake --install failed"; exit 1; }
# An install under a prefix other than the one configured says where outside programs look.
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
tr -s ' \n' ' ' <"$work/install.log" | grep -qF "outside programs linked with libplotext.a read the fonts from $configured/share/mosaiccal/plotdata" \
  || fail "the install under another prefix did not say where outside programs read the fonts"
# A tree in which nothing was built is told what to build, and nothing is installed.
cmake -S "$src" -B "$work/unbuilt" -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >"$work/unbuilt.log" 2>&1 \
  && ! cmake --install "$work/unbuilt" --prefix "$work/unbuilt-prefix" >>"$work/unbuilt.log" 2>&1 \
  && tr -s ' \n' ' ' <"$work/unbuilt.log" | grep -qF "not built yet: ccdsplit ovred" \
  && tr -s ' \n' ' ' <"$work/unbuilt.log" | grep -qF "Build everything first: cmake --build" \
  && [ ! -e "$work/unbuilt-prefix" ] \
  || { cat "$work/unbuilt.log"; fail "an install from a tree not built"; }
rm -rf "$work/unbuilt"

# What the prefix holds.
for p in ccdsplit ovred ovbias astrofit astrofit0 pointcal hdrlist posoffset focmark srcxtr \
  focstat starmap starmaptav nuvmap thumbgif mosaicview quickview synthsky; do
  [ -x "$prefix/bin/$p" ] || fail "program $p"
done
for f in lib/libpgf.a lib/pgpage1.o lib/libpgdevices.a lib/libplotext.a lib/libmosaiccal_settings.a \
  include/pgf/pgf.h include/devices/drivers.h include/devices/giflzw.h include/plotext/plotext.h \
  share/mosaiccal/config/default.sex share/mosaiccal/config/default.param \
  share/mosaiccal/config/default.conv share/mosaiccal/plotdata/han.24 \
  share/mosaiccal/plotdata/han.48 lib/cmake/mosaiccal/mosaiccalConfig.cmake \
  lib/cmake/mosaiccal/mosaiccalConfigVersion.cmake; do
  [ -s "$prefix/$f" ] || fail "$f"
done
nm "$prefix/lib/libpgf.a" | grep -q ' T swap2_$' || fail "swap2_ in libpgf.a"
nm "$prefix/lib/pgpage1.o" | grep -q ' T pgpage1_$' || fail "pgpage1_ in pgpage1.o"
grep -qF "$build" "$prefix/lib/cmake/mosaiccal/mosaiccalConfig.cmake" && fail "the package file names the build tree"

# The catalogue link and the emptied folders above it are all that may be in the build tree's
# place while it is away; anything else was written there by an installed program.
restore() {
  [ -L "$catdir" ] && rm -f "$catdir"
  [ -d "$build" ] && find "$build" -depth -type d -empty -delete
  if [ -e "$build" ]; then
    echo "installed: $build was written while the build tree was away; the tree is in $away"
    return 1
  fi
  mv "$away" "$build"
}
finish() {
  local status=$?
  cd "$src" && restore || status=1
  rm -rf "$work"
  [ "$status" -eq 0 ] && echo "installed: pass" || echo "installed: FAILED"
  exit "$status"
}
# The window test's key sender is a test tool, not installed: kept beside the run.
cp "$build/bin/tests/xkey" "$work/xkey" || exit 1
mv "$build" "$away" || exit 1
trap finish EXIT
trap 'exit 1' INT TERM HUP
case $catdir in
  "$build"/*) mkdir -p "$(dirname "$catdir")" && ln -s "$away/${catdir#"$build"/}" "$catdir" ;;
esac

# The main job with the installed programs only.
mkdir "$work/run" && cd "$work/run" || exit 1
ln -s "$away/$frame" d5534.0045.fits
PATH="$prefix/bin:$PATH" pointcal d5534.0045.fits >out.txt 2>&1
tail -1 out.txt | grep -qxF '           10.00( 150.0) -20.0' || { tail -20 out.txt; fail "pointcal"; }

# A chart window, whose captions come from the installed fonts: the program's first chart ends
# it with a message when it cannot read them.
mkdir "$work/chart" && cd "$work/chart" || exit 1
(
  export SRC=$src PATH="$prefix/bin:$PATH" XKEY=$work/xkey
  set --  # the server's options, none
  . "$src/tests/common/xserver.sh"
  timeout 300 bash -eu -c '. "$SRC/tests/charts/xdriver.sh" starmap 5.5 30; key D; wait $pid'
) || { cat err.txt; fail "the installed chart window"; }

# Outside programs built against the prefix; the Fortran one writes the system's plot files.
cmake -S "$src/tests/install/outside" -B "$work/outside" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/outside.log" 2>&1 && cmake --build "$work/outside" >>"$work/outside.log" 2>&1 \
  || { cat "$work/outside.log"; fail "building the outside programs"; }
mkdir "$work/plots" && cd "$work/plots" || exit 1
OUTSIDE=$work/outside/outside bash "$src/tests/lib/devices/outside.sh" || fail "outside program's plot files"
[ "$("$work/outside/glyph")" = "1411 1601 21" ] || fail "outside program with the plotting extensions"

[ "$fails" -eq 0 ]
