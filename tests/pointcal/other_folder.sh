#!/usr/bin/env bash
# pointcal on a frame in another folder reports what it reports in the frame's own folder,
# whatever digits the folder's name holds: the night number comes from the file's own name
# (here an early night, whose CCD 4 takes the narrower catalogue window; a folder named like
# a later night must not change that).
set -u
PATH="$BIN:$PATH"
raw=$FIXDIR/full/d5534.0045.fits
[ -s "$raw" ] || { echo "missing fixture $raw"; exit 1; }
mkdir own n9999 && ln -s "$raw" own/d5534.0045.fits && ln -s "$raw" n9999/d5534.0045.fits || exit 1
(cd own && pointcal d5534.0045.fits '!' >../own.txt) || exit 1
pointcal n9999/d5534.0045.fits '!' >other.txt || exit 1
# The messages of the split and the reduction name the folder; everything else is the same.
sed 's#n9999/##g' other.txt >other.cmp
if ! cmp -s own.txt other.cmp; then
  echo "FAIL: reports differ"
  diff own.txt other.cmp | head -20
  exit 1
fi
grep -q '^CAL:' own.txt || { echo "FAIL: no calibrated pointing"; cat own.txt; exit 1; }
cmp -s own/pointcal.par pointcal.par 2>/dev/null || sed 's#n9999/##' pointcal.par | cmp -s - own/pointcal.par \
  || { echo "FAIL: pointcal.par"; cat own/pointcal.par pointcal.par; exit 1; }
for k in 1 2 3 4; do
  [ -e "n9999/d5534.0045_$k.fit" ] && { echo "FAIL: CCD file $k left in the folder"; exit 1; }
  [ -e "n9999/e5534.0045_$k.fit" ] || { echo "FAIL: reduced file $k not in the folder"; exit 1; }
done
echo "other folder: pass"
