# Command-line and input faults of the real program: usage banner, missing
# file, a truncated image, an extractor that leaves no source list while a
# stale one lies about, and the match plot without an X display (refused, but
# for the forced write-down, which goes on without it).
set -eu
. "$SRC/tests/common/ends.sh"
"$BIN/astrofit" >usage.txt
printf '%s' $'\n\tusage: astrofit filename [!,%] [+Dra +Dde 1]\n\n\n\t get coord of real center\n\n\t mark % ,for tav_data. read key of RA-OBS..\n\t Dra.Dde in arcmin, for TAV adjusted\n\t if err large, you can edit shift.tav\n\t sample:  -12.7 0.4\n\n\t after %, astrofit p*_? !   then work\n\t astrofit p*_? % +n -n      n in arcmin\n\t astrofit p*_? % +n -n 1    force display\n\t astrofit p*_? % +n -n ! !  force write_down\n\n' >want.txt
cmp usage.txt want.txt

ends 1 "$BIN/astrofit" e9999.0001_2 % >out.txt
test "$(cat out.txt)" = "$(printf '\te9999.0001_2.fit file not found!')"

"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_2.fit --ra 5.5 --dec 30 --ccd 2 \
  --variant truncated >/dev/null
cp e5534.0045_2.fit before.fit
set +e
"$BIN/astrofit" e5534.0045_2 % >out.txt 2>err.txt
rc=$?
set -e
test $rc -eq 1
grep -q 'image shorter than NAXIS1 x NAXIS2' err.txt
cmp e5534.0045_2.fit before.fit

"$BIN/synthsky" reduced --catalog "$CATDIR" --out e5534.0045_3.fit --ra 5.5 --dec 30 --ccd 3 >/dev/null
cp e5534.0045_3.fit before.fit
mkdir bin
printf '#!/bin/sh\nexit 0\n' >bin/sex
chmod +x bin/sex
echo "10.0 500 500" >test.cat
set +e
PATH="$PWD/bin:$PATH" "$BIN/astrofit" e5534.0045_3 % >out.txt 2>err.txt
rc=$?
set -e
test $rc -eq 1
grep -q 'left no test.cat' err.txt
test ! -e test.cat
cmp e5534.0045_3.fit before.fit

# The plot mode (no mode, any mode but "!" and "%", or "%" with the display flag)
# without an X display: one line, status 1, before the extractor runs; the file
# untouched. astrofit0 takes "%" when no mode is given.
rm -f test.cat
while read -r prog display args; do
  set +e
  if [ "$display" = unset ]; then
    env -u DISPLAY "$BIN/$prog" e5534.0045_3 $args >out.txt 2>err.txt
  else
    DISPLAY=$display "$BIN/$prog" e5534.0045_3 $args >out.txt 2>err.txt
  fi
  rc=$?
  set -e
  test $rc -eq 1
  test ! -s out.txt
  test "$(wc -l <err.txt)" -eq 1
  grep -q '^astrofit: the match plot needs an X display: .*e5534.0045_3.fit left untouched$' err.txt
  test ! -e test.cat
  cmp e5534.0045_3.fit before.fit
done <<'CASES'
astrofit unset
astrofit unset % 0 0 1
astrofit0 :97 x
astrofit0 :97 % 0 0 1
CASES

# The forced write-down ("%" and a sixth argument; the fifth is the display flag only because
# it comes before) goes on without the plot: one line on standard error, then the run as it
# would go with "!" there, its cards written.
while read -r prog display why; do
  cp before.fit e5534.0045_3.fit
  set +e
  if [ "$display" = unset ]; then
    env -u DISPLAY "$BIN/$prog" e5534.0045_3 % 0 0 ! ! >out.txt 2>err.txt
  else
    DISPLAY=$display "$BIN/$prog" e5534.0045_3 % 0 0 ! ! >out.txt 2>err.txt
  fi
  rc=$?
  set -e
  test $rc -eq 0
  test "$(cat err.txt)" = "$prog: the match plot needs an X display: $why; going on without it"
  grep -q '^ re_write fits head !$' out.txt
  if cmp -s e5534.0045_3.fit before.fit; then
    echo "FAIL: $prog wrote no card"
    exit 1
  fi
done <<'CASES'
astrofit unset no display is set
astrofit0 :97 display ":97" cannot be opened
CASES
