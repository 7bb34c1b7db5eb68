#!/usr/bin/env bash
# ovred on bad CCD files and awkward names: a message and no reduced file, the input untouched.
set -u
. "$SRC/tests/reduce/common.sh"
# setcard FILE N TEXT: card N of FILE becomes TEXT, blank-padded.
setcard() { printf '%-80s' "$3" | dd of="$1" bs=80 seek=$(($2 - 1)) conv=notrunc status=none; }

ccdsplit d5534.0045.fits >/dev/null
ccd=d5534.0045_2.fit

ends 0 ovred >o.txt
expect o.txt '\n\t*** addfit (overscan,statsky,x-y,) ******\n\n\tUsage: ovred in_fits\n\n'
ends 1 ovred d9999.0001_1.fit >o.txt
expect o.txt '\n\tinput file not found ! d9999.0001_1.fit\n\n'

head -c 8640 $ccd >d0001.0001_2.fit
setcard d0001.0001_2.fit 2 'BITPIX  =                    8 /'
head -c 8640 $ccd >d0001.0002_2.fit
setcard d0001.0002_2.fit 3 'NAXIS   =                    3 /'
for f in d0001.0001_2.fit d0001.0002_2.fit; do
  ends 1 ovred $f >o.txt
  expect o.txt '\n\tinput file must_be *_?.fit(16)\n\n'
done
none e0001.0001_2.fit e0001.0002_2.fit

# Short files: part of the header, half the data, all but the last byte.
head -c 5000 $ccd >d0002.0001_2.fit
head -c 16000000 $ccd >d0002.0002_2.fit
head -c $(($(stat -c %s $ccd) - 1)) $ccd >d0002.0003_2.fit
for n in 1 2 3; do
  ends 1 ovred d0002.000${n}_2.fit >o.txt
  expect o.txt "\n\tinput file too short ! d0002.000${n}_2.fit\n\n"
done
none e0002.0001_2.fit e0002.0002_2.fit e0002.0003_2.fit

# END beyond 144 cards.
$py "$here/mkraw.py" d0003.0001_2.fit --header-only --cards 144 --noend
setcard d0003.0001_2.fit 2 'BITPIX  =                   16 /'
setcard d0003.0001_2.fit 3 'NAXIS   =                    2 /'
ends 1 ovred d0003.0001_2.fit >o.txt
expect o.txt '\n\tno END card in the first 144 ! d0003.0001_2.fit\n\n'

# Card 8 without a CCD number.
cp $ccd d0004.0001_2.fit
setcard d0004.0001_2.fit 8 'CCD_NO: =                      /'
ends 1 ovred d0004.0001_2.fit >o.txt
expect o.txt '\n\tno CCD number in card 8 ! d0004.0001_2.fit\n\n'
none e0004.0001_2.fit

# A name that is already the reduced file's own, directly or through a link.
cp $ccd e0005.0001_2.fit
cp e0005.0001_2.fit keep.fit
ends 1 ovred e0005.0001_2.fit >o.txt
expect o.txt '\n\toutput would replace the input ! e0005.0001_2.fit\n\n'
ln -s e0005.0001_2.fit d0005.0001_2.fit
ends 1 ovred d0005.0001_2.fit >o.txt
expect o.txt '\n\toutput would replace the input ! d0005.0001_2.fit\n\n'
cmp -s keep.fit e0005.0001_2.fit || fail "input changed"
rm -f e0005.0001_2.fit d0005.0001_2.fit keep.fit

# The reduced file cannot be written (a folder holds its name).
mkdir e0006.0001_2.fit
ln -s $ccd d0006.0001_2.fit
ends 1 ovred d0006.0001_2.fit >o.txt
[ "$(tail -n +2 o.txt)" = "$(printf '\n\tcannot write e0006.0001_2.fit\n')" ] || { fail "cannot write"; cat o.txt; }
[ -d e0006.0001_2.fit ] || fail "folder replaced"
ls -a | grep -q '^\..*\.tmp\.' && fail "temporary file left"

# Only the file's own name takes the "e", not a folder in its path; a name without a night
# number takes the early tables.
mkdir data
ln -s ../d5534.0045_1.fit data/focus.0067_1.fit
ends 0 ovred data/focus.0067_1.fit >o.txt
tail -1 o.txt | grep -qx 'data/eocus.0067_1.fit  produced !' || fail "path: $(cat o.txt)"
[ "$(card data/eocus.0067_1.fit 31)" = "$(printf '%-80s' 'RDNOCAL =   7.1  6.9  7.3 13.7 / IDL results')" ] ||
  fail "focus frame tables: $(card data/eocus.0067_1.fit 31)"
none ata

[ "$fails" -eq 0 ] || { echo "$fails failure(s)"; exit 1; }
echo "ovred, bad inputs: pass"
