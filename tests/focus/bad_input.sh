# Usage banners, names and missing files; a wrapper that leaves no source list; frames that
# are no reduced focus frame.
set -eu
export PATH="$BIN:$PATH"
. "$SRC/tests/common/ends.sh"
ends 0 focmark >out.txt
printf '\n\t ***** auto produce Coordination_file for get seeing...***\n\n\t before run: ccdsplit focus.0067.fits  (divide to 4 file)\n\t before run: ovred focus.0067.fit_? (-overscan,addftis,x-y)\n\t after  run: focstat eocus.0067_?\n\n\t Ex: focmark eocus.0067_?  [!] (need srcxtr support)\n\t                [!] (produce match file, named a.fit)\n\n' >want.txt
cmp out.txt want.txt
ends 0 focstat >out.txt
printf '\n\t ********get center_ADU sky seeing ring_R *******\n\n\t before run: ccdsplit focus.0067.fits  (divide to 4 file)\n\t before run: ovred focus.0067_?  (-overscan,addfit,x-y)\n\t before run: focmark eocus.0067_?  (produce *_?.dat)\n\n\t Ex: focstat eocus.0067_?\n\n' >want.txt
cmp out.txt want.txt

ends 1 focmark focus.0067_2.fit >out.txt
test "$(cat out.txt)" = "$(printf '\n\tfits_file_name should be e*_?\n')"
ends 1 focmark eocus.0067_2 >out.txt
test "$(cat out.txt)" = "eocus.0067_2.fit not found!"
ends 1 focstat eocus.0067_2 >out.txt
test "$(cat out.txt)" = "eocus.0067_2.fit not found!"

# A wrapper that leaves nothing: the stale list goes, no mark list is written.
synthsky focus --ccd 2 --out eocus.0067_2.fit --sequences 2 >/dev/null
mkdir stand
printf '#!/bin/sh\nexit 0\n' >stand/srcxtr
chmod +x stand/srcxtr
echo "12.0 1000 500" >test.cat
ends 1 env PATH="$PWD/stand:$PATH" focmark eocus.0067_2 >out.txt 2>err.txt
grep -q 'srcxtr left no test.cat for eocus.0067_2.fit; no mark list written' err.txt
test ! -e test.cat
test ! -e eocus.0067_2.dat
# ... or leaves a folder under the list's name: no list of no sources.
printf '#!/bin/sh
mkdir test.cat
' >stand/srcxtr
ends 1 env PATH="$PWD/stand:$PATH" focmark eocus.0067_2 >out.txt 2>err.txt
grep -q 'test.cat is a folder' err.txt
if grep -q total out.txt; then echo "FAIL: a total without a source list"; exit 1; fi
test ! -e eocus.0067_2.dat
rmdir test.cat
# A folder under the list's name before the run, empty or not, is refused and kept, as the
# calibration and srcxtr refuse it.
for inside in "" x; do
  mkdir test.cat
  [ -z "$inside" ] || touch test.cat/$inside
  ends 1 focmark eocus.0067_2 >out.txt 2>err.txt
  grep -qx 'focmark: test.cat is a folder, where the source extractor writes its list; no mark list written' err.txt
  test ! -s out.txt
  test -d test.cat
  test ! -e eocus.0067_2.dat
  rm -r test.cat
done

# More sequences than the mark list holds: the first 1000 are kept and the rest reported.
awk 'BEGIN { print "#\n#\n#"; for (j = 0; j < 1001; j++) { y = 20 + 3.9 * j; x = 1000 + (j % 2) * 300
             printf "12.0 %d %.1f\n12.5 %d %.1f\n", x, y, x - 60, y } }' >chosen.cat
printf '#!/bin/sh\ncp chosen.cat test.cat\n' >stand/srcxtr
PATH="$PWD/stand:$PATH" focmark eocus.0067_2 >out.txt
printf 'total: 1000\nfocmark: only the first 1000 marks are kept; 1 more focus sequences left out\n' | cmp - out.txt
test "$(wc -l <eocus.0067_2.dat)" = 1000
test "$(head -1 eocus.0067_2.dat)" = "1000   20   12.0mag"
rm eocus.0067_2.dat

ends 1 focstat eocus.0067_2 >out.txt
test "$(cat out.txt)" = "eocus.0067_2.dat not found!"
echo "1000 500 12.0mag" >eocus.0067_2.dat

# A CCD file that was never reduced is not measured; a frame of another size is refused.
/usr/bin/python3 - eocus.0067_2.fit <<'PY'
import sys
head = bytearray(open(sys.argv[1], "rb").read(5760))
def card(k, text):  # card k counted from 1, value right-justified to column 30
    head[80 * (k - 1) + 10:80 * (k - 1) + 30] = text.rjust(20).encode()
card(2, "16")
open("eocus.0067_1.fit", "wb").write(head)
card(2, "-32")
card(4, "2048")
open("eocus.0067_4.fit", "wb").write(head)
card(4, "1004096")  # no 4096, though its columns from 25 on read so
open("eocus.0067_3.fit", "wb").write(head)
PY
cp eocus.0067_2.dat eocus.0067_1.dat
cp eocus.0067_2.dat eocus.0067_4.dat
cp eocus.0067_2.dat eocus.0067_3.dat
ends 1 focstat eocus.0067_1 >out.txt
test ! -s out.txt
for k in 4 3; do
  ends 1 focstat eocus.0067_$k >out.txt
  test "$(cat out.txt)" = "NAXIS err!"
done

# A truncated frame: no measurement from bytes that are not there.
synthsky focus --ccd 2 --out eocus.0067_5.fit --sequences 2 >/dev/null
head -c 30000000 eocus.0067_5.fit >eocus.0067_6.fit
cp eocus.0067_2.dat eocus.0067_6.dat
set +e
focstat eocus.0067_6 >out.txt 2>err.txt
rc=$?
set -e
test $rc -ne 0
test ! -s out.txt
grep -q 'eocus.0067_6.fit is shorter than 72 cards and 4032 x 4096 floats' err.txt

# srcxtr when the extractor fails: on a file it cannot read, when it ends well but leaves no
# catalogue (no empty list passed as a result), or when its catalogue ends mid-line (cut short by
# a full disk, its sources are not all there): a message, no source list, no leftovers.
echo "not a frame" >eocus.0067_7.fit
mkdir quiet cut
printf '#!/bin/sh\nexit 0\n' >quiet/sex
cat >cut/sex <<'SEX'
#!/bin/sh
for cat; do :; done
printf '# 1 MAG_BEST\n# 2 X_IMAGE\n# 3 Y_IMAGE\n12.0 100.0 200.0\n12.5 300.0 40' >"$cat"
SEX
chmod +x quiet/sex cut/sex
# the stand-in's folder first on PATH (none: the real extractor) | frame
while read -r standin frame; do
  rm -f test.cat
  set +e
  PATH="$PWD/$standin:$PATH" srcxtr "$frame" >out.txt 2>err.txt
  rc=$?
  set -e
  test $rc -eq 1
  test ! -e test.cat
  grep -q "srcxtr: the source extractor failed on $frame; no test.cat written" err.txt
  test -z "$(ls | grep srcxtr-cat)"
done <<'CASES'
none eocus.0067_7.fit
quiet eocus.0067_2.fit
cut eocus.0067_2.fit
CASES
set +e
srcxtr >/dev/null 2>&1; test $? -eq 0 || exit 1
synthsky focus --out f.fit >/dev/null 2>&1; test $? -eq 2 || exit 1
synthsky focus --out f.fit --ccd 2 --sequences 61 >/dev/null 2>&1; test $? -eq 1 || exit 1
set -e
test ! -e f.fit
